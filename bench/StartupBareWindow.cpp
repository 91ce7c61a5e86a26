// The yardstick for the start-up benchmark: a bare Qt main window of the same size with a label, started the
// same way and ended the same way, once the label has been drawn.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>

namespace {

class TExitWhenShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == QStringLiteral("label")) {
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TExitWhenShown exitWhenShown;
    application.installEventFilter(&exitWhenShown);
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("Notaro"), &window);
    label->setObjectName(QStringLiteral("label"));
    window.setCentralWidget(label);
    window.resize(816, 627);
    window.show();
    return QApplication::exec();
}
