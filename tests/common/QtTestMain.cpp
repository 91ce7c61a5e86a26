// main() of the tests that need widgets: one QApplication on the offscreen platform, settings kept in a
// temporary folder of their own so that no test reads or writes the user's real settings.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("XDG_CONFIG_DIRS"); // machine-wide settings come from the temporary system scope below only
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path() + QStringLiteral("/user"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settings.path() + QStringLiteral("/system"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
