// Property savers, date texts and the error guard of commands.

#include "ui/Command.h"
#include "ui/DateText.h"
#include "ui/MessageBox.h"
#include "ui/PropertySaver.h"
#include "ui/StorageModule.h"

#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// An owner with a kept edit text and a kept value of its own, as a window with a property saver has.
struct TOwner {
    // The saver is created as a child of Window, so it goes when the owner goes. Both the edit
    // property and the width are registered in the constructor, so every owner built for a section
    // registers the same paths in the same order.
    explicit TOwner(const QString& section) : Saver(new TPropertySaver(section, &Window)) {
        Edit = new QLineEdit(QStringLiteral("entworfen"), &Window);
        Edit->setObjectName(QStringLiteral("edtName"));
        // The path is built from the object name and the property name, which gives "edtName.text"
        // as the test expects.
        Saver->AddProperty(Edit, "text");
        // A kept value with no widget behind it. The getter and setter lambdas capture this, so
        // they always read and write this owner's Width.
        Saver->Add(
            QStringLiteral("Spalte.Width"), [this] { return Width; },
            [this](const QVariant& value) { Width = value.toInt(); });
    }

    QWidget Window;
    TPropertySaver* Saver;
    QLineEdit* Edit;
    int Width = 100;
};

TEST(PropertySaver, ValuesWrittenAtTheEndComeBackAtTheNextCreation) {
    // Savers read and write through this storage. The same storage serves the first owner and the
    // second one, so what the first saves the second can load.
    TStorageModule storage;
    {
        TOwner owner(QStringLiteral("SchuelerAuswahlfenster"));
        EXPECT_EQ(owner.Saver->Paths(), QStringList({QStringLiteral("edtName.text"), QStringLiteral("Spalte.Width")}));
        owner.Saver->Load(); // nothing kept yet: the designed values stay
        EXPECT_EQ(owner.Edit->text(), QStringLiteral("entworfen"));
        EXPECT_EQ(owner.Width, 100);
        owner.Edit->setText(QStringLiteral("Müller, Jürgen"));
        owner.Width = 206;
        // Saved before the owner leaves its scope. The next owner with the same section loads
        // these values back.
        owner.Saver->Save();
    }
    TOwner again(QStringLiteral("SchuelerAuswahlfenster"));
    again.Saver->Load();
    EXPECT_EQ(again.Edit->text(), QStringLiteral("Müller, Jürgen"));
    EXPECT_EQ(again.Width, 206);

    TOwner other(QStringLiteral("SchuelerBemerkungen"));
    other.Saver->Load();
    EXPECT_EQ(other.Width, 100) << "each section keeps its own values";
}

TEST(PropertySaver, AStorageThatCannotBeWrittenIsReportedAndTheOwnerGoesOn) {
    TStorageModule storage;
    // The settings file's path is asked from QSettings under the names the storage writes with. A
    // folder is then made in its place, so that writing the file must fail.
    const QString fileName = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Brenntal Software"), QStringLiteral("Notaro 5"))
                                 .fileName();
    QFile::remove(fileName);
    ASSERT_TRUE(QDir().mkpath(fileName)) << "a folder where the settings file belongs";
    // Records every message box shown while the recorder exists, so the report can be checked.
    TMessageBoxRecorder boxes;
    {
        TOwner owner(QStringLiteral("ApplikationsFenster"));
        owner.Width = 300;
        owner.Saver->Save();
    }
    // Exactly one box: the failed save is reported once, and the owner's destruction goes on.
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(boxes.Shown()[0].Caption, QStringLiteral("Notaro"));
    EXPECT_TRUE(boxes.Shown()[0].Text.startsWith(QStringLiteral("Die Einstellungen können nicht gespeichert werden")));
    // The folder is removed, so later tests can write the settings file again.
    QDir(fileName).removeRecursively();
}

TEST(DateText, PatternsAndFileDates) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QDateTime friday(QDate(2025, 12, 5), QTime(7, 4, 9));
    struct Case {
        const char* Pattern;
        const char* Expected;
    };
    // In the patterns, text in double or single quotes is copied as it stands, and an unclosed
    // quote runs to the end. mm is the month and nn the minute, so "dd.mm.yy hh:nn:ss" gives
    // 05.12.25 07:04:09. d and m are unpadded, so d/m gives 5/12.
    const Case cases[] = {
        {"\"Heute ist \"dddd\", der \"d\". \"mmmm yyyy", "Heute ist Freitag, der 5. Dezember 2025"},
        {"dd.mm.yy hh:nn:ss", "05.12.25 07:04:09"},
        {"ddd, d. MMM YYYY", "Fr., 5. Dez. 2025"},
        {"'d' \"m\" d/m", "d m 5/12"},
        {"\"offen", "offen"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDateTimePattern(QString::fromUtf8(c.Pattern), friday, german), QString::fromUtf8(c.Expected))
            << c.Pattern;
    }
    // The names of days and months come from the locale passed in, not from the pattern.
    EXPECT_EQ(FormatDateTimePattern(QStringLiteral("dddd, mmmm"), friday, QLocale(QLocale::English)),
              QStringLiteral("Friday, December"));

    // The time is left out only when it is exactly midnight. One second past, it shows as
    // 00:00:01.
    EXPECT_EQ(DateTimeToText(friday, german), QStringLiteral("05.12.2025 07:04:09"));
    EXPECT_EQ(DateTimeToText(QDateTime(QDate(2025, 12, 5), QTime(0, 0)), german), QStringLiteral("05.12.2025"));
    EXPECT_EQ(DateTimeToText(QDateTime(QDate(2025, 12, 5), QTime(0, 0, 1)), german),
              QStringLiteral("05.12.2025 00:00:01"));
}

TEST(Command, AnErrorEscapingACommandIsShownInTheDefaultErrorBox) {
    TMessageBoxRecorder boxes;
    int after = 0;
    Command(
        [] { throw std::runtime_error("Die Datei \"/tmp/ä.ntz\" kann nicht gelesen werden: Stream-Lesefehler"); })();
    Command([] { throw 42; })();
    Command([&after] { ++after; })();
    ASSERT_EQ(boxes.Shown().size(), 2U);
    EXPECT_EQ(boxes.Shown()[0].Text,
              QStringLiteral("Die Datei \"/tmp/ä.ntz\" kann nicht gelesen werden: Stream-Lesefehler"));
    EXPECT_EQ(boxes.Shown()[0].Caption, QStringLiteral("Notaro"));
    EXPECT_EQ(boxes.Shown()[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.Shown()[1].Text, QStringLiteral("Unbekannter Fehler."));
    EXPECT_EQ(after, 1);
}

} // namespace
