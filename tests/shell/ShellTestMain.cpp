// main() of the shell's tests: the program's own application object on the offscreen platform, so that errors
// escaping event handlers take the program's path; settings, user and machine-wide, in a temporary folder.
#include "shell/Application.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("XDG_CONFIG_DIRS"); // machine-wide settings come from the temporary system scope below only
    QStandardPaths::setTestModeEnabled(true);
    TNotaroApplication application(argc, argv);
    // Closing a window in one test must not end the event loops of the next one.
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path() + QStringLiteral("/user"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settings.path() + QStringLiteral("/system"));
    // Crash-recovery copies stay out of the user's own state folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(settings.path() + QStringLiteral("/state")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
