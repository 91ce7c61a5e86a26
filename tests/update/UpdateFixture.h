#pragma once

#include "update/CheckForUpdate.h"
#include "update/Notaro5Product.h"
#include "update/TolvaneUpdateChecker.h"

#include "common/TempDir.h"
#include "core/TolvaneWaitCursor.h"
#include "ui/MessageBox.h"

#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The machine-wide settings, the message boxes, the wait cursor and the program's end, as the update command
// sees them, all in hand of the test: ProductVersion and the updater's BinFolder are written to the test's
// settings, boxes are recorded, the wait cursor logs 'S' when it shows and 'R' when it restores, and ending the
// program only counts.
class UpdateCommandFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(WaitCursor().Level(), 0);
        WaitCursor().SetHooks([this] { CursorLog += 'S'; }, [this] { CursorLog += 'R'; });
        SetUpdateExitAction([this] { ++ExitCount; });
        SetMachineSetting("Notaro 5", "ProductVersion", "5.0.2");
        SetMachineSetting("Tolvane Update", "BinFolder", Dir.Path.string());
    }
    void TearDown() override {
        WaitCursor().SetHooks({}, {});
        SetUpdateExitAction({});
        TTolvaneUpdateChecker::SetDefaultTimeouts({});
        SetMachineSetting("Notaro 5", "ProductVersion", {});
        SetMachineSetting("Tolvane Update", "BinFolder", {});
    }

    // An empty value removes the setting.
    static void SetMachineSetting(const char* application, const char* name, const std::string& value) {
        QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Brenntal Software"),
                           QString::fromUtf8(application));
        if (value.empty()) {
            settings.remove(QString::fromUtf8(name));
        } else {
            settings.setValue(QString::fromUtf8(name), QString::fromStdString(value));
        }
        settings.sync();
    }

    // The command as the main window runs it: an error that escapes it goes to the default error box.
    void RunCommand(const std::string& location) {
        try {
            CheckForUpdate(location);
        } catch (const std::exception& error) {
            TMessageBox::ShowError(QString::fromUtf8(error.what()));
        }
    }

    // Writes `body` as the file `name` into the test folder and returns its path.
    std::string WriteDocument(const std::string& name, const std::string& body) {
        const std::string file = Dir.File(name);
        WriteFileBytes(file, std::vector<unsigned char>(body.begin(), body.end()));
        return file;
    }

    TempDir Dir;
    TMessageBoxRecorder Boxes;
    std::string CursorLog;
    int ExitCount = 0;
};

// One Package element.
inline std::string Package(const std::string& version, const std::string& minimum, const std::string& size = "",
                           const std::string& link = "http://updates.example/notaro5.exe") {
    std::string element = "<Package Version=\"" + version + "\" Minimum=\"" + minimum + "\"";
    if (!size.empty()) {
        element += " Size=\"" + size + "\"";
    }
    return element + " Link=\"" + link + "\"/>";
}

// One Product element with its packages.
inline std::string Product(const std::string& code, const std::string& packages) {
    return "<Product Code=\"" + code + "\">" + packages + "</Product>\n";
}

// An update-information document of the given products.
inline std::string UpdateDocument(const std::string& products) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TolvaneUpdates>\n" + products + "</TolvaneUpdates>\n";
}

inline std::string Notaro5Code() {
    return GuidToString(TNotaro5Product::ProductCode);
}

inline QString UpToDateText(const QString& version) {
    return QStringLiteral("Die installierte Version %1 ist aktuell.").arg(version);
}

inline QString QuestionText(const QString& installed, const QString& offered) {
    return QStringLiteral("Es wurde ein neues Update gefunden.\n\nMöchten Sie von Version %1 auf die neue Version %2 "
                          "aktualisieren?")
        .arg(installed, offered);
}
