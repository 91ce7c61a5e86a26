// The program's start-up until the welcome view has been drawn, then exit at once: the time a teacher waits
// after starting Notaro. Run by bench/startup.sh beside startup_bare_window.
#include "shell/MainForm.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdlib>

namespace {

// Ends the process once the line with the count of missing marks has been painted.
class TExitWhenShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == QStringLiteral("lblDatei")) {
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    TExitWhenShown exitWhenShown;
    return RunNotaro(argc, argv, [&exitWhenShown](TMainForm&) { qApp->installEventFilter(&exitWhenShown); });
}
