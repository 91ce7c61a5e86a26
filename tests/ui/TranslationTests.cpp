// Translation through a gettext catalogue built with msgfmt: which texts are translated and which never are.
// A process of its own: translation is decided once per program.

#include "common/TempDir.h"

#include "core/TolvaneExceptions.h"
#include "persistence/Errors.h"
#include "ui/DateText.h"
#include "ui/PropertySaver.h"
#include "ui/Translation.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Each German text is also the name of a component or the content of an edit, to show that those stay.
const char* const kCatalogue = R"po(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "Schüler"
msgstr "Pupils"

msgid "Kennwort - Eingabe"
msgstr "Password entry"

msgid "Abbrechen"
msgstr "Cancel"

msgid "Öff&nen..."
msgstr "&Open..."

msgid "Öffnen"
msgstr "Open"

msgid "Weitere Daten"
msgstr "Further data"

msgid " Auswahl "
msgstr " Selection "

msgid "Vorname"
msgstr "First name"

msgid "dd.MM.yyyy"
msgstr "MM/dd/yyyy"

msgid "ApplikationsFenster"
msgstr "ApplicationWindow"

msgid "Dateiname"
msgstr "File name"

msgid "Stream-Lesefehler"
msgstr "Stream read error"

msgid "Die Datei \"%s\" kann nicht gelesen werden: %s"
msgstr "The file \"%s\" cannot be read: %s"

msgid "Datei oder Verzeichnis nicht gefunden."
msgstr "No such file or folder."

msgid "Listenindex überschreitet das Maximum (%d)"
msgstr "List index beyond the maximum (%d)"
)po";

// The text is written as raw bytes. A failing ASSERT here returns only from this helper; the
// msgfmt check in SetUp then reports the problem.
void WriteText(const QString& fileName, const char* text) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class Translation : public ::testing::Test {
protected:
    void SetUp() override {
        // A program "lehrer.bin" with an English catalogue of its domain beside it.
        Program = QString::fromStdString(Folder.File("programm/lehrer.bin"));
        // The catalogue goes into locale/en/LC_MESSAGES beside the program. It is named after the
        // program file's base name, lehrer from lehrer.bin, which DefaultDomain later confirms.
        const QString messages = QString::fromStdString(Folder.File("programm/locale/en/LC_MESSAGES"));
        ASSERT_TRUE(QDir().mkpath(messages));
        const QString po = QString::fromStdString(Folder.File("lehrer.po"));
        WriteText(po, kCatalogue);
        QProcess msgfmt;
        msgfmt.start(QStringLiteral("msgfmt"), {QStringLiteral("-o"), messages + QStringLiteral("/lehrer.mo"), po});
        // waitForFinished is also false when msgfmt cannot be started, so a missing tool fails
        // here with the hint.
        ASSERT_TRUE(msgfmt.waitForFinished()) << "msgfmt (Debian package gettext) is needed";
        ASSERT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();
        // SetupTranslation takes the language from the environment each time it is called. The
        // French test replaces LANGUAGE before its call.
        qputenv("LC_ALL", "C.UTF-8");
        qputenv("LANGUAGE", "en");
    }

    // Holds the program tree and the .po source.
    TempDir Folder;
    QString Program;
};

// A window as the program builds them, with texts in every place TranslateForm looks.
struct TWindow {
    TWindow() {
        Root.setObjectName(QStringLiteral("Schüler"));
        Root.setWindowTitle(QStringLiteral("Kennwort - Eingabe"));
        Label = new QLabel(QStringLiteral("Schüler"), &Root);
        Label->setObjectName(QStringLiteral("lblSchueler"));
        Label->setToolTip(QStringLiteral("Öffnen"));
        // A label with no text. Looking up an empty string in a gettext catalogue would give its
        // header, which the test rules out.
        Empty = new QLabel(&Root);
        Button = new QPushButton(QStringLiteral("Abbrechen"), &Root);
        Button->setObjectName(QStringLiteral("Abbrechen"));
        Action = new QAction(QStringLiteral("Öff&nen..."), &Root);
        Action->setToolTip(QStringLiteral("Öffnen"));
        Group = new QGroupBox(QStringLiteral("Weitere Daten"), &Root);
        Tabs = new QTabWidget(&Root);
        Tabs->addTab(new QWidget, QStringLiteral(" Auswahl "));
        Grid = new QTreeWidget(&Root);
        Grid->setHeaderLabels({QStringLiteral("Vorname"), QStringLiteral("Schüler")});
        Edit = new QLineEdit(QStringLiteral("Schüler"), &Root);
        Memo = new QPlainTextEdit(QStringLiteral("Schüler"), &Root);
        Date = new QDateEdit(&Root);
        // A display format is a pattern, not a caption. The catalogue holds an entry for it, yet
        // it must stay as it is.
        Date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The saver's section is also a catalogue entry. Translating it would make the kept values
        // be read from another section.
        Saver = new TPropertySaver(QStringLiteral("ApplikationsFenster"), &Root);
    }

    QWidget Root;
    QLabel* Label;
    QLabel* Empty;
    QPushButton* Button;
    QAction* Action;
    QGroupBox* Group;
    QTabWidget* Tabs;
    QTreeWidget* Grid;
    QLineEdit* Edit;
    QPlainTextEdit* Memo;
    QDateEdit* Date;
    TPropertySaver* Saver;
};

TEST_F(Translation, TextsAreTranslatedAndTheNeverTranslateListIsHonoured) {
    // Without a locale folder beside the program translation is off and the texts stay German.
    SetupTranslation(QString::fromStdString(Folder.File("anderswo/lehrer.bin")));
    EXPECT_FALSE(TTranslation::On());
    TWindow german;
    TranslateForm(&german.Root);
    EXPECT_EQ(german.Label->text(), QStringLiteral("Schüler"));
    EXPECT_EQ(Translate("Dateiname"), QStringLiteral("Dateiname"));
    // With translation off, the interface locale stays German, the language the texts are written
    // in.
    EXPECT_EQ(TTranslation::UiLocale().language(), QLocale::German);

    SetupTranslation(Program);
    ASSERT_TRUE(TTranslation::On());
    EXPECT_EQ(TTranslation::DefaultDomain(), QStringLiteral("lehrer")) << "the program file's name";
    EXPECT_EQ(TTranslation::LanguageCode(), QStringLiteral("en"));
    // On only tells that a language was chosen. CatalogueInUse tells that a catalogue for it was
    // found; the French test shows the two can differ.
    EXPECT_TRUE(TTranslation::CatalogueInUse());

    TWindow window;
    TranslateForm(&window.Root);
    EXPECT_EQ(window.Root.windowTitle(), QStringLiteral("Password entry"));
    EXPECT_EQ(window.Label->text(), QStringLiteral("Pupils"));
    EXPECT_EQ(window.Label->toolTip(), QStringLiteral("Open"));
    EXPECT_EQ(window.Empty->text(), QString()) << "the empty text never becomes the catalogue's header";
    EXPECT_EQ(window.Button->text(), QStringLiteral("Cancel"));
    // The accelerator marker is part of the text looked up, so "Öff&nen..." is found whole, and
    // its translation brings its own marker.
    EXPECT_EQ(window.Action->text(), QStringLiteral("&Open..."));
    EXPECT_EQ(window.Action->toolTip(), QStringLiteral("Open"));
    EXPECT_EQ(window.Group->title(), QStringLiteral("Further data"));
    // The tab text is looked up with its spaces and matches the entry that has the same spaces.
    EXPECT_EQ(window.Tabs->tabText(0), QStringLiteral(" Selection "));
    EXPECT_EQ(window.Grid->headerItem()->text(0), QStringLiteral("First name"));
    // Each header column is translated on its own.
    EXPECT_EQ(window.Grid->headerItem()->text(1), QStringLiteral("Pupils"));

    EXPECT_EQ(window.Root.objectName(), QStringLiteral("Schüler"));
    EXPECT_EQ(window.Button->objectName(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(window.Edit->text(), QStringLiteral("Schüler"));
    EXPECT_EQ(window.Memo->toPlainText(), QStringLiteral("Schüler"));
    EXPECT_EQ(window.Date->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(window.Saver->Section(), QStringLiteral("ApplikationsFenster"));

    // Program texts outside windows, and the names of days and months, follow the catalogue.
    EXPECT_EQ(Translate("Dateiname"), QStringLiteral("File name"));
    // A text that is missing from the catalogue comes back unchanged.
    EXPECT_EQ(Translate("Verzeichnis"), QStringLiteral("Verzeichnis")) << "not in the catalogue";
    EXPECT_EQ(TTranslation::UiLocale().language(), QLocale::English);
    // The interface locale follows the catalogue, so day names formatted with it are English too.
    EXPECT_EQ(
        FormatDateTimePattern(QStringLiteral("dddd"), QDateTime(QDate(2025, 12, 5), QTime()), TTranslation::UiLocale()),
        QStringLiteral("Friday"));

    // A domain without a catalogue leaves the German texts.
    TWindow otherDomain;
    // The domain argument chooses the catalogue. No fremd catalogue lies beside the program, so
    // nothing is found.
    TranslateForm(&otherDomain.Root, QStringLiteral("fremd"));
    EXPECT_EQ(otherDomain.Label->text(), QStringLiteral("Schüler"));
}

TEST_F(Translation, WithoutACatalogueForTheLanguageTextsStayGerman) {
    // Set before SetupTranslation, which reads it. The folder holds only an English catalogue.
    qputenv("LANGUAGE", "fr");
    SetupTranslation(Program);
    ASSERT_TRUE(TTranslation::On());
    EXPECT_EQ(TTranslation::LanguageCode(), QStringLiteral("fr"));
    EXPECT_FALSE(TTranslation::CatalogueInUse());
    TWindow window;
    TranslateForm(&window.Root);
    EXPECT_EQ(window.Label->text(), QStringLiteral("Schüler"));
    // Without a catalogue the locale stays German as well, so dates and texts keep one language.
    EXPECT_EQ(TTranslation::UiLocale().language(), QLocale::German);
}

// The libraries' messages reach the user through the same catalogue, with their values in place.
TEST_F(Translation, LibraryMessagesAreTranslatedWithTheirValues) {
    // The catalogue entries hold the %s and %d placeholders, so the values are filled into the
    // English text. For example, EListError(7) gives "List index beyond the maximum (7)".
    SetupTranslation(Program);
    ASSERT_TRUE(TTranslation::CatalogueInUse());
    EXPECT_STREQ(EReadError().what(), "Stream read error");
    // SystemErrorText(ENOENT) gives the German system text, which is itself a catalogue entry.
    // Both the frame and the inserted reason therefore come out in English.
    EXPECT_STREQ(EFileReadError("/home/lehrerin/5a.ntz", SystemErrorText(ENOENT)).what(),
                 "The file \"/home/lehrerin/5a.ntz\" cannot be read: No such file or folder.");
    EXPECT_STREQ(EListError(7).what(), "List index beyond the maximum (7)");
    EXPECT_EQ(TolvaneMessages::ListIndexError(-1), "List index beyond the maximum (-1)");
    // A message the catalogue does not hold stays German.
    EXPECT_STREQ(EWriteError().what(), "Stream-Schreibfehler");

    // Turning translation off again makes messages created afterwards German once more.
    SetupTranslation(QString::fromStdString(Folder.File("anderswo/lehrer.bin")));
    EXPECT_STREQ(EFileReadError("5a.ntz", SystemErrorText(ENOENT)).what(),
                 "Die Datei \"5a.ntz\" kann nicht gelesen werden: Datei oder Verzeichnis nicht gefunden.");
    EXPECT_STREQ(EListError(7).what(), "Listenindex überschreitet das Maximum (7)");
}

} // namespace
