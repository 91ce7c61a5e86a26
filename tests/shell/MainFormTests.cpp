// Start-up order, the window with its commands, view switching, and errors that escape a command.

#include "ShellFixture.h"

#include "shell/InfoWindow.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"
#include "shell/WelcomeView.h"
#include "ui/BusyCursor.h"
#include "ui/View.h"
#include "views/subjects/FaecherView.h"

#include <QAction>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <stdexcept>

namespace {

// Reads the text of the label the main form names StatusBarText; the tests compare it with the
// kept last file name.
QString StatusLabel(const TMainForm& form) {
    return form.findChild<QLabel*>(QStringLiteral("StatusBarText"))->text();
}

// Writes one value under the ApplikationsFenster group of the user settings, so a form built
// afterwards finds it while it is constructed.
void Keep(const QString& path, const QVariant& value) {
    QSettings settings = UserSettings();
    settings.setValue(QStringLiteral("ApplikationsFenster/") + path, value);
}

// Adds nothing to TShellTest, so every test below runs with that fixture's settings, message boxes
// and data file.
class MainForm : public TShellTest {};

// With no settings kept, the form takes its default size of 816×627, is centred on the primary
// screen, and opens no file. The first showing brings up the welcome view, and no message box
// appears.
TEST_F(MainForm, FirstStartWithNothingKept) {
    TMainForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Notaro 5"));
    EXPECT_EQ(form.size(), QSize(816, 627));
    EXPECT_EQ(form.minimumSize(), QSize(800, 600));
    // The Manhattan length adds |dx| and |dy|, so an offset of 2 pixels in each direction still
    // passes, while anything larger fails.
    EXPECT_LE(
        (form.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center()).manhattanLength(),
        4);
    ASSERT_NE(NotaroDatei, nullptr);
    EXPECT_TRUE(NotaroDatei->Dateiname.empty());
    EXPECT_EQ(StatusLabel(form), QString());
    ASSERT_NE(form.ViewAs<TWelcomeView>(), nullptr) << "the first showing shows the welcome view";
    EXPECT_EQ(form.CurrentView(), form.ViewAs<TWelcomeView>());
    EXPECT_TRUE(Boxes.Shown().empty());
}

// Size, position, dialog folder and last file all come back from settings. Mandant 12 proves that
// the kept file was actually loaded, not only named.
TEST_F(MainForm, KeptSettingsAreRestoredBeforeCreationReopensTheLastFile) {
    const std::string last = WriteDataFile(File("letzte.ntz"), [](TNotaroDatei& d) { d.Mandant = 12; });
    Keep(QStringLiteral("Width"), 900);
    Keep(QStringLiteral("Height"), 700);
    Keep(QStringLiteral("Left"), 10);
    Keep(QStringLiteral("Placement.Top"), 20);
    Keep(QStringLiteral("OpenDialog.InitialDir"), QStringLiteral("/home/lehrerin/Zeugnisse"));
    Keep(QStringLiteral("StatusBar.SimpleText"), Q(last));

    TMainForm form;
    // The form is never shown here, so the reopening has to happen in its constructor.
    EXPECT_EQ(NotaroDatei->Dateiname, last) << "reopened while the window was created";
    EXPECT_EQ(NotaroDatei->Mandant, 12);
    EXPECT_EQ(StatusLabel(form), Q(last));
    EXPECT_EQ(form.size(), QSize(900, 700));
    EXPECT_EQ(form.pos(), QPoint(10, 20));
    EXPECT_EQ(form.OpenDialogFolder(), QStringLiteral("/home/lehrerin/Zeugnisse"));
    EXPECT_TRUE(Boxes.Shown().empty());
}

// A file with further data and a password hash asks for its password again when it is reopened.
// The prepared dialog answers "Zeugnis", which matches the stored hash.
TEST_F(MainForm, ReopeningAProtectedFileAsksItsPasswordAgain) {
    const std::string last = WriteDataFile(File("geschuetzt.ntz"), [](TNotaroDatei& d) {
        d.WeitereDaten = true;
        d.KennwortHash = HashKennwort("Zeugnis");
    });
    Keep(QStringLiteral("StatusBar.SimpleText"), Q(last));
    const auto password = AnswerPasswordDialog(QStringLiteral("Zeugnis"), true);
    TMainForm form;
    // Shown is set only if the dialog really came up during construction of the form.
    EXPECT_TRUE(password->Shown);
    EXPECT_EQ(NotaroDatei->Dateiname, last);
}

// A file name given to the constructor wins over the last file kept in the settings.
TEST_F(MainForm, AFileNamedAtStartIsOpenedInsteadOfTheLastOne) {
    const std::string last = WriteDataFile(File("letzte.ntz"));
    const std::string named = WriteDataFile(File("benannt.ntz"));
    Keep(QStringLiteral("StatusBar.SimpleText"), Q(last));
    TMainForm form(Q(named));
    EXPECT_EQ(NotaroDatei->Dateiname, named);

    const QString cwd = QDir::currentPath();
    // After "--", an argument starting with a dash is taken as a file name. A relative name is
    // made absolute against the current directory.
    EXPECT_EQ(StartFileFromArguments({QStringLiteral("notaro"), QStringLiteral("-platform"), QStringLiteral("--"),
                                      QStringLiteral("-x.ntz")}),
              cwd + QStringLiteral("/-x.ntz"));
    // A file URL is turned into a local path, with %20 decoded to a space.
    EXPECT_EQ(StartFileFromArguments({QStringLiteral("notaro"), QStringLiteral("file:///tmp/a%20b.ntz")}),
              QStringLiteral("/tmp/a b.ntz"));
    EXPECT_EQ(StartFileFromArguments({QStringLiteral("notaro"), QStringLiteral("klasse.ntz")}),
              cwd + QStringLiteral("/klasse.ntz"));
    // With no argument after the program name, the result is an empty string, meaning no start
    // file.
    EXPECT_EQ(StartFileFromArguments({QStringLiteral("notaro")}), QString());
}

// The inner block destroys the first form before the second one reads the settings. close() must
// return true, meaning the close was accepted, so that the placement gets stored.
TEST_F(MainForm, PlacementComesBackAfterClosing) {
    {
        TMainForm form;
        form.show();
        form.resize(1024, 700);
        form.move(30, 40);
        ASSERT_TRUE(form.close());
    }
    TMainForm again;
    EXPECT_EQ(again.size(), QSize(1024, 700));
    EXPECT_EQ(again.pos(), QPoint(30, 40));

    // A kept size below the minimum is raised to it.
    Keep(QStringLiteral("Width"), 300);
    // The kept width of 300 is below the minimum of 800, so it comes back as 800; the other kept
    // values stay as before.
    TMainForm small;
    EXPECT_EQ(small.width(), 800);
}

TEST_F(MainForm, MenusToolbarAndKeys) {
    TMainForm form;
    struct Entry {
        const char* Menu;
        QStringList Items; // object names, "-" for a separator
    };
    // The expected menu bar, in order: menu captions with their & mnemonics, and the object names
    // of the items they contain.
    const Entry menus[] = {
        {"&Datei", {"cmdDateiOeffnen", "cmdDateiSpeichern", "cmdDateiSpeichernUnter", "-", "cmdUmgebungBeenden"}},
        {"&Bearbeiten", {"cmdBearbeitenRueckgaengig", "cmdBearbeitenWiederherstellen"}},
        {"&Ansicht",
         {"cmdAnsichtKlassen", "cmdAnsichtSchueler", "cmdAnsichtFaecher", "-", "cmdAnsichtWillkommen",
          "cmdAnsichtFehlendeNoten"}},
        {"&Hilfe", {"cmdHelpThemes", "-", "cmdHilfeUpdate", "cmdHelpAbout"}},
    };
    const QList<QAction*> bar = form.menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    // Compares each of the four menus by caption and by the exact order of its items, including
    // where the separators fall.
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(bar[m]->text(), QString::fromUtf8(menus[m].Menu));
        QStringList items;
        for (const QAction* action : bar[m]->menu()->actions()) {
            items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        }
        EXPECT_EQ(items, menus[m].Items);
    }

    struct Command {
        const char* Name;
        const char* Caption;
        const char* Hint;
        QKeySequence Key;
    };
    // Each hint is the caption without its mnemonic and without its ellipsis. An empty {} means
    // the command has no shortcut, which compares equal to a default QKeySequence.
    const Command commands[] = {
        {"cmdDateiOeffnen", "Öff&nen...", "Öffnen", {}},
        {"cmdDateiSpeichern", "Sp&eichern", "Speichern", QKeySequence(Qt::Key_F2)},
        {"cmdDateiSpeichernUnter", "Speichern &unter...", "Speichern unter", {}},
        {"cmdUmgebungBeenden", "&Beenden", "Beenden", {}},
        {"cmdAnsichtKlassen", "&Klassen anzeigen", "Klassen anzeigen", QKeySequence(Qt::Key_F8)},
        {"cmdAnsichtSchueler", "&Schüler anzeigen", "Schüler anzeigen", QKeySequence(Qt::Key_F9)},
        {"cmdAnsichtFaecher", "&Fächer anzeigen", "Fächer anzeigen", QKeySequence(Qt::Key_F10)},
        {"cmdAnsichtWillkommen", "&Willkommen", "Willkommen", QKeySequence(Qt::Key_F5)},
        {"cmdAnsichtFehlendeNoten", "Fehlende &Noten", "Fehlende Noten", QKeySequence(Qt::Key_F6)},
        {"cmdHelpThemes", "&Handbuch", "Handbuch", {}},
        {"cmdHilfeUpdate", "Auf Update prüfen...", "Auf Update prüfen", {}},
        {"cmdHelpAbout", "&Info...", "Info", {}},
        {"cmdBearbeitenRueckgaengig", "&Rückgängig", "Rückgängig", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"cmdBearbeitenWiederherstellen", "&Wiederherstellen", "Wiederherstellen", QKeySequence(Qt::CTRL | Qt::Key_Y)},
    };
    // The ASSERT stops at the first missing command, and the command's name is streamed so the
    // failure can be read.
    for (const Command& c : commands) {
        const auto* action = form.findChild<QAction*>(QString::fromLatin1(c.Name));
        ASSERT_NE(action, nullptr) << c.Name;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(c.Hint));
        EXPECT_EQ(action->shortcut(), c.Key) << c.Name;
    }

    auto* toolBar = form.findChild<QToolBar*>(QStringLiteral("ToolBar"));
    EXPECT_EQ(toolBar->windowTitle(), QStringLiteral("Symbolleiste"));
    QStringList tools;
    for (const QAction* action : toolBar->actions()) {
        tools << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    EXPECT_EQ(tools, QStringList({"cmdDateiOeffnen", "cmdDateiSpeichern", "-", "cmdAnsichtKlassen",
                                  "cmdAnsichtSchueler", "cmdAnsichtFaecher", "-", "cmdHelpThemes"}));
    // Every toolbar entry that is not a separator must carry an icon, since the toolbar shows
    // icons without hints.
    for (const QAction* action : toolBar->actions()) {
        EXPECT_TRUE(action->isSeparator() || !action->icon().isNull()) << action->objectName().toStdString();
    }
    // QMainWindow builds no context menu when there is nothing to toggle, so the user has no way
    // to hide the toolbar.
    EXPECT_EQ(form.createPopupMenu(), nullptr) << "the toolbar cannot be closed";
    EXPECT_FALSE(toolBar->isMovable());

    // The toolbar shows no hints.
    form.show();
    // Sends a tooltip help event to the first toolbar button at a point inside it; no tooltip may
    // appear afterwards.
    auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(toolBar->actions().constFirst()));
    ASSERT_NE(button, nullptr);
    QHelpEvent hint(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &hint);
    EXPECT_FALSE(QToolTip::isVisible());
}

// A view that can be told to refuse closing and reports its end.
class TTestView : public TView {
public:
    // The destructor sets a flag owned by the test. This lets the test see the destruction even
    // after the view is gone, so the flag must outlive the view.
    TTestView(QWidget* workspace, bool* destroyed) : TView(workspace), FDestroyed(destroyed) {}
    ~TTestView() override { *FDestroyed = true; }
    // A view refuses to close only while Refuse is true; Refuse starts out false.
    bool CanClose() override { return !Refuse; }
    bool Refuse = false;

private:
    bool* FDestroyed;
};

TEST_F(MainForm, ViewSwitching) {
    TMainForm form;
    form.show();
    TWelcomeView* welcome = form.ViewAs<TWelcomeView>();
    ASSERT_NE(welcome, nullptr);

    // Choosing the view that is shown changes nothing.
    form.findChild<QAction*>(QStringLiteral("cmdAnsichtWillkommen"))->trigger();
    // The pointer is unchanged, so the welcome view was not rebuilt.
    EXPECT_EQ(form.ViewAs<TWelcomeView>(), welcome);

    // The old view is gone before the new one is built, and the new one fills the workspace.
    bool testViewDestroyed = false;
    TTestView* testView = nullptr;
    bool welcomeGoneFirst = false;
    // ShowView hands the workspace to a factory and returns true once the view has switched. While
    // the factory runs, the old view is already destroyed, the busy cursor is at level 1, and
    // drawing is frozen.
    ASSERT_TRUE(form.ShowView([&](QWidget* workspace) {
        welcomeGoneFirst = form.ViewAs<TWelcomeView>() == nullptr;
        EXPECT_EQ(TBusyCursor::Level(), 1);
        EXPECT_FALSE(form.updatesEnabled());
        auto view = std::make_unique<TTestView>(workspace, &testViewDestroyed);
        testView = view.get();
        return view;
    }));
    EXPECT_TRUE(welcomeGoneFirst);
    EXPECT_EQ(form.CurrentView(), testView);
    EXPECT_EQ(testView->parentWidget()->objectName(), QStringLiteral("Workspace"));
    // The new view is parented to the workspace widget and fills its contents rectangle.
    EXPECT_EQ(testView->geometry(), testView->parentWidget()->contentsRect());

    // A view that refuses to close stays.
    testView->Refuse = true;
    bool built = false;
    // When the current view refuses to close, ShowView returns false without ever calling the
    // factory. It also restores the busy cursor level to 0 and re-enables drawing.
    EXPECT_FALSE(form.ShowView([&](QWidget*) -> std::unique_ptr<TView> {
        built = true;
        return nullptr;
    }));
    EXPECT_FALSE(built);
    EXPECT_EQ(form.CurrentView(), testView);
    EXPECT_EQ(TBusyCursor::Level(), 0);
    EXPECT_TRUE(form.updatesEnabled());
    testView->Refuse = false;

    // A view that fails to build leaves neither the busy cursor on nor drawing frozen.
    EXPECT_THROW(form.ShowView([](QWidget*) -> std::unique_ptr<TView> {
        // The exception leaves ShowView. By then the old view has been destroyed, so no view is
        // current, and the cursor and drawing are still restored.
        throw std::runtime_error("Ansicht kann nicht erstellt werden.");
    }),
                 std::runtime_error);
    EXPECT_TRUE(testViewDestroyed);
    EXPECT_EQ(form.CurrentView(), nullptr);
    EXPECT_EQ(TBusyCursor::Level(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form.updatesEnabled());

    // F5 brings the welcome view back; the status bar still shows the file.
    const std::string fileName = WriteDataFile(File("schule.ntz"));
    // After a file is opened, the welcome command builds a fresh welcome view, and the status bar
    // keeps the file's name.
    form.OpenFile(Q(fileName));
    form.findChild<QAction*>(QStringLiteral("cmdAnsichtWillkommen"))->trigger();
    EXPECT_NE(form.ViewAs<TWelcomeView>(), nullptr);
    EXPECT_EQ(StatusLabel(form), Q(fileName));

    // The subjects command replaces it by the subjects view; the views have their own tests.
    form.findChild<QAction*>(QStringLiteral("cmdAnsichtFaecher"))->trigger();
    // Only one view exists at a time: the subjects view becomes current, and the welcome view is
    // gone.
    ASSERT_NE(form.ViewAs<TFaecherView>(), nullptr);
    EXPECT_EQ(form.CurrentView(), static_cast<TView*>(form.ViewAs<TFaecherView>()));
    EXPECT_EQ(form.ViewAs<TWelcomeView>(), nullptr);
}

// Throws from its event handler, as a faulty paint or key handler would.
class TFaultyObject : public QObject {
public:
    // Throws only for QEvent::User; every other event goes to QObject::event as usual.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("Fehler im Ereignis");
        }
        return QObject::event(event);
    }
};

// SetUpdateCheck replaces the work behind cmdHilfeUpdate. Its exception becomes exactly one
// critical box, captioned Notaro, with the exception's text and only an OK button, and the trigger
// call itself returns normally.
TEST_F(MainForm, ErrorsEscapingACommandOrAnEventAreShownAndTheProgramGoesOn) {
    TMainForm form;
    form.SetUpdateCheck([] { throw std::runtime_error("Der Update-Server antwortet nicht."); });
    form.findChild<QAction*>(QStringLiteral("cmdHilfeUpdate"))->trigger();
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(Boxes.Shown()[0].Caption, QStringLiteral("Notaro"));
    EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Der Update-Server antwortet nicht."));
    EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(Boxes.Shown()[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    TFaultyObject faulty;
    QEvent event(QEvent::User);
    // The throw does not escape sendEvent: it returns false, and a second box shows the
    // exception's text.
    EXPECT_FALSE(QCoreApplication::sendEvent(&faulty, &event));
    ASSERT_EQ(Boxes.Shown().size(), 2U);
    EXPECT_EQ(Boxes.Shown()[1].Caption, QStringLiteral("Notaro"));
    EXPECT_EQ(Boxes.Shown()[1].Text, QStringLiteral("Fehler im Ereignis"));
}

TEST_F(MainForm, InfoWindowShowsTheInstalledVersionAndClosesOnAClick) {
    TMainForm form;
    TInfoWindow info(&form);
    EXPECT_EQ(info.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 5.0.0"));
    EXPECT_EQ(info.findChild<QLabel*>(QStringLiteral("lblRelease"))->text(), QStringLiteral("Format: 1.0.0"));
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Programminfo"));
    EXPECT_EQ(info.size(), QSize(440, 320));
    // The window has no frame and stays above the form.
    EXPECT_TRUE(info.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(info.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    info.show();
    // A left click at (100, 100) inside the window hides it and accepts the dialog.
    QTest::mouseClick(&info, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(info.result(), QDialog::Accepted);
}

} // namespace
