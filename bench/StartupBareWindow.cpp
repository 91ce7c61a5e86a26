// The yardstick for the start-up benchmark: a bare Qt main window of the same size with a label, started the
// same way and ended the same way, once the label has been drawn.
#include "StartupExit.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TExitWhenPainted exitWhenShown(QStringLiteral("label"));
    application.installEventFilter(&exitWhenShown);
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("Notaro"), &window);
    label->setObjectName(QStringLiteral("label"));
    window.setCentralWidget(label);
    window.resize(816, 627);
    window.show();
    return QApplication::exec();
}
