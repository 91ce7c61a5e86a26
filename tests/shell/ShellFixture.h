#pragma once

// What the shell's tests share: a clean settings storage, recorded message boxes and file dialogs, a fixed
// clock, data files written in a temporary folder, and a driver for the password dialog.

#include "common/TempDir.h"

#include "model/NotaroDatei.h"
#include "shell/PasswordDlg.h"
#include "ui/Clock.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/StorageModule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Writes a data file: a new document changed by `fill`, saved as `fileName`.
inline std::string WriteDataFile(const std::string& fileName, const std::function<void(TNotaroDatei&)>& fill = {}) {
    TNotaroDatei datei;
    if (fill) {
        fill(datei);
    }
    datei.Dateiname = fileName;
    datei.SaveToFile();
    return fileName;
}

inline QSettings UserSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brenntal Software"),
                     QStringLiteral("Notaro 5"));
}

inline void WriteMachineSetting(const QString& application, const QString& name, const QString& value) {
    QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Brenntal Software"),
                      application);
    if (value.isNull()) {
        machine.remove(name);
    } else {
        machine.setValue(name, value);
    }
    machine.sync();
}

// What happened to the password dialog that a test answered.
struct TPasswordAnswer {
    bool Shown = false;
    bool OkEnabledAtStart = true;
    bool OkEnabledAfterTyping = false;
};

// Types `text` into `widget` key by key, as the keyboard would, umlauts and all.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Answers the next modal password dialog: types `typed` (when given) and closes it with OK or Abbrechen. The
// answer is given only while the returned record is kept.
inline std::shared_ptr<TPasswordAnswer> AnswerPasswordDialog(std::optional<QString> typed, bool ok) {
    auto answer = std::make_shared<TPasswordAnswer>();
    using TAttempt = std::function<void(int)>;
    auto attempt = std::make_shared<TAttempt>();
    // The pending timer keeps the attempt alive; the attempt itself refers to it weakly.
    *attempt = [record = std::weak_ptr<TPasswordAnswer>(answer), typed, ok,
                weak = std::weak_ptr<TAttempt>(attempt)](int triesLeft) {
        const auto kept = record.lock();
        if (!kept) {
            return;
        }
        auto* dialog = qobject_cast<TPasswordDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (const auto self = weak.lock(); self && triesLeft > 0) {
                QTimer::singleShot(5, [self, triesLeft] { (*self)(triesLeft - 1); });
            }
            return;
        }
        kept->Shown = true;
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword"));
        auto* okButton = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
        kept->OkEnabledAtStart = okButton->isEnabled();
        if (typed) {
            TypeText(edit, *typed);
        }
        kept->OkEnabledAfterTyping = okButton->isEnabled();
        if (ok) {
            okButton->click();
        } else {
            dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        }
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(400); });
    return answer;
}

// A test of the shell with its own clean settings, a settings storage, recorded boxes and dialogs.
class TShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserSettings().clear();
        WriteMachineSetting(QStringLiteral("Notaro 5"), QStringLiteral("ProductVersion"), QStringLiteral("5.0.0"));
        WriteMachineSetting(QStringLiteral("Notaro"), QStringLiteral("BinFolder"), QString());
        TClock::Fix(QDateTime(QDate(2025, 12, 5), QTime(9, 30)));
        Storage = std::make_unique<TStorageModule>();
    }

    void TearDown() override {
        Storage.reset();
        TClock::Fix({});
    }

    std::string File(const std::string& name) const { return Folder.File(name); }

    TempDir Folder;
    std::unique_ptr<TStorageModule> Storage;
    TMessageBoxRecorder Boxes;
    TFileDialogRecorder Dialogs;
};
