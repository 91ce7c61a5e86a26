// The program's start-up until the welcome view has been drawn, then exit at once: the time a teacher waits
// after starting Notaro. Run by bench/startup.sh beside startup_bare_window.
#include "StartupExit.h"

#include "shell/MainForm.h"
#include "shell/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The line with the count of missing marks is the last thing the welcome view learns.
    TExitWhenPainted exitWhenShown(QStringLiteral("lblDatei"));
    return RunNotaro(argc, argv, [&exitWhenShown](TMainForm&) { qApp->installEventFilter(&exitWhenShown); });
}
