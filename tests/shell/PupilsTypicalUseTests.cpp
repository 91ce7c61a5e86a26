// The pupils view in the real main window: the teacher's evening from the reopened file over F9, a double
// click and a mark typed into "Schriftl. Note 2" to F2, checked against the bytes of the saved file.

#include "ShellFixture.h"

#include "grid/GridProxyModel.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "persistence/Windows1252.h"
#include "shell/MainForm.h"
#include "shell/ViewRegistry.h"
#include "shell/WelcomeView.h"
#include "views/common/SchuelerLeistungenFrame.h"
#include "views/pupils/SchuelerAuswahlFrame.h"
#include "views/pupils/SchuelerView.h"
#include "views/pupils/SchuelerZeugnisdatenFrame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QWindow>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Column IDs of the marks grid.
constexpr int kName = 0;
// Column 5 is where the marks grid puts its cell cursor when a report card opens, as the tests
// after OpenFirstPupil assert; these IDs must match the grid's own column IDs, or Column,
// SetFocusedColumn and IndexOfRecord address other cells.
constexpr int kNote1 = 5;
constexpr int kNote2 = 6; // "Schriftl. Note 2"
// A text column: in the key cases, Delete empties it and F4 opens no pick list on it, unlike the
// mark columns.
constexpr int kMerkmal = 12;

// Closes the next real message box with Enter once it is up, as the teacher would.
void PressEnterOnNextBox() {
    // The timer has no parent, so it outlives this function, and it deletes itself through
    // deleteLater once it is done.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // A modal box blocks the call that shows it, so Enter can only come from a timer that keeps
    // firing inside the box's own event loop; `tries` is mutable state kept between ticks.
    QObject::connect(timer, &QTimer::timeout, [timer, tries = 0]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr) {
            // The key goes straight to the box, so its default button answers it, which is what
            // Enter does for the teacher.
            QTest::keyClick(box, Qt::Key_Return);
        }
        // It stops after the first box it finds, or after 400 ticks of 5 ms (about two seconds)
        // without one, so a box that never comes leaves no timer running into later tests.
        if (box != nullptr || ++tries > 400) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Reads the whole file as raw bytes, so the tests compare saved files byte for byte, encoding and
// field order included.
std::vector<char> Bytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Class 5a (Notentyp 0) with Anna and Ben, each taking Deutsch and Mathematik with every mark given, except two:
// Ben's Mathematik lacks its Note2 and Anna's Deutsch its Endnote2. Ben has 180 teaching days.
void FillKlasse5a(TNotaroDatei& datei) {
    // Set the same in every file this fills, including the expected ones, so it can never be the
    // source of a byte difference.
    datei.Mandant = 4711;
    // Typ 0 marks with IDs 10, 11 and 12 for the texts "1", "2" and "3": a stored 10 means "1",
    // and typing "2" must store 11.
    for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{{10, "1"}, {11, "2"}, {12, "3"}}) {
        auto note = std::make_unique<TNote>();
        note->ID = id;
        note->Text = text;
        note->Typ = 0;
        datei.Noten.Add(std::move(note));
    }
    // A Typ 1 mark with the text "2" and ID 20, inserted at position 0 so that a lookup by text
    // alone would find it before ID 11; the tests expect 11.
    auto note = std::make_unique<TNote>();
    note->ID = 20;
    note->Text = "2";
    note->Typ = 1; // the same text for another kind of class: not to be taken
    datei.Noten.Insert(0, std::move(note));
    auto klasse = std::make_unique<TKlasse>();
    klasse->ID = 1;
    klasse->Name = "5a";
    datei.Klassen.Add(std::move(klasse));
    for (const auto& [id, vorname, nachname] :
         std::vector<std::tuple<int, const char*, const char*>>{{1, "Anna", "Vogt"}, {2, "Ben", "M\xFCller"}}) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->ID = id;
        schueler->KlasseID = 1;
        schueler->Vorname = vorname;
        schueler->Nachname = nachname;
        for (const char* fach : {"Deutsch", "Mathematik"}) {
            auto kurs = std::make_unique<TKurs>();
            kurs->Name = fach;
            // Every mark and both final marks start as ID 10 ("1"), so the only open marks are the
            // two that are set to 0 below.
            kurs->Note1 = kurs->Note2 = kurs->Note3 = kurs->Note4 = kurs->Note5 = 10;
            kurs->Endnote1 = kurs->Endnote2 = 10;
            schueler->Kurse.Add(std::move(kurs));
        }
        datei.Schueler.Add(std::move(schueler));
    }
    // Items(1) is Ben and his Kurse Items(1) is Mathematik; this zero and Anna's Endnote2 below
    // are the "2 Noten noch einzugeben" of the welcome line.
    datei.Schueler.Items(1)->Kurse.Items(1)->Note2 = 0;
    datei.Schueler.Items(0)->Kurse.Items(0)->Endnote2 = 0;
    // Only Ben gets teaching days; Anna's are left as TSchueler starts them.
    datei.Schueler.Items(1)->Unterrichtstage = 180;
}

// Drives the real main window through keys, actions and direct calls, on top of TShellTest's data
// files, user settings and recorded message boxes.
class PupilsTypicalUse : public TShellTest {
protected:
    // Stores the file under the key the main window reads as its last file; it must run before a
    // TMainForm is built without arguments, which then reopens that file.
    void Keep(const std::string& lastFile) {
        QSettings settings = UserSettings();
        settings.setValue(QStringLiteral("ApplikationsFenster/StatusBar.SimpleText"), Q(lastFile));
    }
    // Key presses go to the focus widget, which exists only while the window is active, so each
    // test waits for activation before its first key.
    static void ShowActive(TMainForm& form) {
        form.show();
        form.activateWindow();
        // A fatal failure here leaves only this helper; the test goes on and then fails on its own
        // checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // A key as the keyboard sends it, to whatever has the focus.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Like a real keyboard, the key goes to whatever holds the focus, so each press also tests
        // where the focus went after the previous one.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        // Runs the reactions that were posted by the key before the next check or key.
        QApplication::processEvents();
    }
    // F9 and Enter on the first pupil of the list: his report card with the marks grid holding the keyboard.
    static TNotaroGrid& OpenFirstPupil(TMainForm& form) {
        // F9 opens the pupils view with its list focused, and Enter opens the pupil under the
        // list's cursor, the first one on a fresh view.
        Press(Qt::Key_F9);
        Press(Qt::Key_Return);
        TSchuelerView* view = form.ViewAs<TSchuelerView>();
        // EXPECT rather than ASSERT, because a helper that returns a reference cannot return
        // early; the grid is still returned, and the caller's checks report the rest.
        EXPECT_EQ(view->PageControl()->currentWidget(), view->Zeugnisdaten());
        TNotaroGrid& marks = *view->ZeugnisdatenFrame()->LeistungenFrame()->Grid();
        EXPECT_EQ(QApplication::focusWidget(), marks.View());
        return marks;
    }
    static QString WelcomeLine(const TMainForm& form) {
        // The label of the welcome view; after F5 it is found again, because the welcome view
        // comes back.
        return form.findChild<QLabel*>(QStringLiteral("lblDatei"))->text();
    }
    // Ben's report card with "2" typed into "Schriftl. Note 2" of his Mathematik, the editor still open; with
    // `details`, his Fehlstunden changed to 12 before, still pending in the details frame.
    static void TypeMarkWithoutConfirming(TMainForm& form, bool details) {
        // Goes through direct calls rather than keys, so that every closing path in the tests
        // below starts from the same state: an editor still open on a mark that is not yet stored.
        ASSERT_TRUE(form.Views()->Show(FindViewByCommand(QStringLiteral("cmdAnsichtSchueler"))->Id));
        TSchuelerView* view = form.ViewAs<TSchuelerView>();
        // Record 1 of the list is Ben, so his report card fills the Zeugnisdaten frame, as the
        // ASSERT below checks.
        view->AuswahlFrame()->Grid()->SetFocusedRecordIndex(1);
        view->PageControl()->setCurrentWidget(view->Zeugnisdaten());
        ASSERT_EQ(view->ZeugnisdatenFrame()->Schueler(), NotaroDatei->Schueler.Items(1));
        if (details) {
            // A spin box change that the details frame has not yet written to the pupil, so the
            // closing paths must also store it.
            view->ZeugnisdatenFrame()->findChild<QSpinBox*>(QStringLiteral("edtFehlstunden"))->setValue(12);
        }
        TNotaroGrid& marks = *view->ZeugnisdatenFrame()->LeistungenFrame()->Grid();
        marks.View()->setFocus();
        // Row 1 is Mathematik, whose Note2 was left empty by FillKlasse5a.
        marks.SetFocusedRecordIndex(1);
        marks.SetFocusedColumn(kNote2);
        TypeText(marks.View(), QStringLiteral("2"));
        ASSERT_TRUE(marks.View()->Editing());
        // The model still holds 0 while the editor is open, so any path that saves must first
        // commit the editor itself.
        ASSERT_EQ(NotaroDatei->Schueler.Items(1)->Kurse.Items(1)->Note2, 0) << "still in the editor";
    }
    // The bytes of Klasse 5a with Ben's mark, and his Fehlstunden when `details`.
    std::vector<char> Expected(bool details) const {
        // Built from the same filler and saved through the same SaveToFile, so it differs from the
        // file under test only by the changes set here.
        TNotaroDatei expected;
        FillKlasse5a(expected);
        // 11 is the ID of the Typ 0 mark "2".
        expected.Schueler.Items(1)->Kurse.Items(1)->Note2 = 11;
        if (details) {
            expected.Schueler.Items(1)->Fehlstunden = 12;
        }
        // A separate file, so the file under test stays untouched until it is compared.
        expected.Dateiname = File("erwartet.ntz");
        expected.SaveToFile();
        return Bytes(expected.Dateiname);
    }
};

TEST_F(PupilsTypicalUse, AMarkTypedInThePupilsViewIsSavedWithF2) {
    // Writes Klasse 5a to a test file and returns its path, which Keep then stores as the last
    // file.
    const std::string file = WriteDataFile(File("Klasse 5a.ntz"), FillKlasse5a);
    Keep(file);
    TMainForm form;
    ShowActive(form);
    ASSERT_EQ(NotaroDatei->Dateiname, file) << "the last file reopened";
    // Two open marks: Ben's Mathematik Note2 and Anna's Deutsch Endnote2.
    EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: 2 Noten noch einzugeben"));

    Press(Qt::Key_F9);
    TSchuelerView* view = form.ViewAs<TSchuelerView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(form.CurrentView(), view);
    // Only one view is present at a time; showing the pupils view removes the welcome view.
    EXPECT_EQ(form.ViewAs<TWelcomeView>(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view->AuswahlFrame()->Grid()->View()) << "the list takes the keyboard";

    // A double click on Ben's row opens his report card, with the marks ready for the keyboard.
    TNotaroGrid& list = *view->AuswahlFrame()->Grid();
    // Record 1 (Ben) in column 0 of the list; its cell centre is where the mouse acts.
    const QModelIndex benRow = list.ViewModel()->IndexOfRecord(1, 0);
    const QPoint at = list.View()->visualRect(benRow).center();
    // A click before the double click, as a real mouse sends it, so that the row under the cursor
    // is Ben's when the double click opens it.
    QTest::mouseClick(list.View()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.View()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(view->PageControl()->currentWidget(), view->Zeugnisdaten());
    TSchuelerZeugnisdatenFrame& zeugnisdaten = *view->ZeugnisdatenFrame();
    TNotaroGrid& marks = *zeugnisdaten.LeistungenFrame()->Grid();
    TSchueler* ben = NotaroDatei->Schueler.Items(1);
    ASSERT_EQ(zeugnisdaten.Schueler(), ben);
    ASSERT_EQ(QApplication::focusWidget(), marks.View());

    // Down to Mathematik, right along to "Schriftl. Note 2", type the mark and confirm it.
    ASSERT_EQ(marks.Column(kNote2).Caption(), QStringLiteral("Schriftl. Note 2"));
    // Down moves from Deutsch to Mathematik. The guard caps Right at 20 presses, so a grid that
    // never reaches kNote2 fails on the asserts below instead of looping forever.
    Press(Qt::Key_Down);
    for (int guard = 0; marks.FocusedColumn() != kNote2 && guard < 20; ++guard) {
        Press(Qt::Key_Right);
    }
    ASSERT_EQ(marks.FocusedRecordIndex(), 1);
    ASSERT_EQ(marks.FocusedColumn(), kNote2);
    TypeText(QApplication::focusWidget(), QStringLiteral("2"));
    // Return commits the editor; only then does the model hold the mark.
    Press(Qt::Key_Return);
    // 11, not 20: the lookup keeps to the Typ 0 marks even though the Typ 1 "2" is listed first.
    EXPECT_EQ(ben->Kurse.Items(1)->Note2, 11) << "the mark \"2\" of the class's kind, not the one of Typ 1";
    EXPECT_TRUE(NotaroDatei->Geaendert);

    // On " Weitere Daten" the days absent, typed just before F2 is pressed.
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    auto* fehltage = zeugnisdaten.findChild<QSpinBox*>(QStringLiteral("edtFehltage"));
    ASSERT_TRUE(fehltage->isEnabled());
    fehltage->setFocus();
    // Selecting first makes the typed "3" replace the old value instead of being added to it.
    fehltage->selectAll();
    TypeText(fehltage, QStringLiteral("3"));
    // Unlike the marks grid, the spin box writes to the pupil at once, so nothing is pending when
    // F2 is pressed.
    ASSERT_EQ(ben->Fehltage, 3) << "stored as it is typed";

    Press(Qt::Key_F2);
    EXPECT_FALSE(NotaroDatei->Geaendert);
    // F2 saves without asking anything.
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(form.ViewAs<TSchuelerView>(), view) << "saving keeps the view as it is";

    // The file holds exactly the two entries, and nothing else changed.
    TNotaroDatei expected;
    FillKlasse5a(expected);
    expected.Schueler.Items(1)->Kurse.Items(1)->Note2 = 11;
    // The expected file carries only the two changes the teacher made; any other byte difference
    // fails the comparison.
    expected.Schueler.Items(1)->Fehltage = 3;
    expected.Dateiname = File("erwartet.ntz");
    expected.SaveToFile();
    EXPECT_EQ(Bytes(file), Bytes(expected.Dateiname));
    TNotaroDatei reopened;
    reopened.LoadFromFile(file);
    // Ben's missing mark is now given, which leaves only Anna's Deutsch Endnote2 open.
    EXPECT_EQ(reopened.CountOffeneNoten(), 1);

    // F5 leaves the pupils view for the welcome view, whose line now counts the single open mark.
    Press(Qt::Key_F5);
    EXPECT_EQ(form.ViewAs<TSchuelerView>(), nullptr);
    EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: 1 Noten noch einzugeben"));
}

TEST_F(PupilsTypicalUse, F9WhileThePupilsViewIsShownChangesNothing) {
    Keep(WriteDataFile(File("Klasse 5a.ntz"), FillKlasse5a));
    TMainForm form;
    ShowActive(form);
    // The menu action rather than F9, so the F9 pressed below is the first F9 this form sees.
    form.findChild<QAction*>(QStringLiteral("cmdAnsichtSchueler"))->trigger();
    TSchuelerView* view = form.ViewAs<TSchuelerView>();
    ASSERT_NE(view, nullptr);
    view->AuswahlFrame()->Grid()->SetFocusedRecordIndex(1);
    view->PageControl()->setCurrentWidget(view->Zeugnisdaten());
    // The focus before F9, so that any move it makes is detected.
    QWidget* focused = QApplication::focusWidget();

    // With the view already shown, F9 must keep the page, the pupil and the focus as they are.
    Press(Qt::Key_F9);
    EXPECT_EQ(form.ViewAs<TSchuelerView>(), view);
    EXPECT_EQ(view->PageControl()->currentWidget(), view->Zeugnisdaten());
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_EQ(view->ZeugnisdatenFrame()->Schueler(), NotaroDatei->Schueler.Items(1));
}

TEST_F(PupilsTypicalUse, PendingDetailsAreSavedWhenAnotherFileIsOpened) {
    const std::string first = WriteDataFile(File("Klasse 5a.ntz"), FillKlasse5a);
    // A second data file, written without a filler, that is only opened.
    const std::string second = WriteDataFile(File("Klasse 6b.ntz"));
    Keep(first);
    TMainForm form;
    ShowActive(form);
    form.Views()->Show(FindViewByCommand(QStringLiteral("cmdAnsichtSchueler"))->Id);
    TSchuelerView* view = form.ViewAs<TSchuelerView>();
    // Ben's card is set directly; the Fehlstunden change below stays pending in the frame, not in
    // the pupil.
    view->ZeugnisdatenFrame()->SetSchueler(NotaroDatei->Schueler.Items(1));
    view->ZeugnisdatenFrame()->findChild<QSpinBox*>(QStringLiteral("edtFehlstunden"))->setValue(12);

    // Queued answers: the file dialog returns the second file, and the question about unsaved
    // changes gets Ja.
    Dialogs.Answer(Q(second));
    Boxes.Answer(QMessageBox::Yes);
    form.findChild<QAction*>(QStringLiteral("cmdDateiOeffnen"))->trigger();

    ASSERT_EQ(Boxes.Shown().size(), 1U);
    // The question names the file being left, not the one being opened.
    EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Änderungen in Datei \"%1\" speichern?").arg(Q(first)));
    EXPECT_EQ(NotaroDatei->Dateiname, second);
    EXPECT_EQ(form.ViewAs<TSchuelerView>(), nullptr);
    TNotaroDatei saved;
    saved.LoadFromFile(first);
    // The pending detail was written to the pupil and saved before the first file was replaced.
    EXPECT_EQ(saved.Schueler.Items(1)->Fehlstunden, 12);
}

// The close box and Alt+F4 (a close request of the window system), QWidget::close, a bare close event and
// "&Beenden", each with a mark still in its editor: the mark is stored first, so the question comes and Ja saves it.
TEST_F(PupilsTypicalUse, EveryWayOfClosingStoresWhatIsBeingTypedBeforeItAsks) {
    using TClose = std::function<bool(TMainForm&)>; // true when the window closed
    // Goes through the QWindow, which is the same path a close request of the window system takes.
    const TClose closeBox = [](TMainForm& form) { return form.windowHandle()->close(); };
    const TClose beenden = [](TMainForm& form) {
        form.findChild<QAction*>(QStringLiteral("cmdUmgebungBeenden"))->trigger();
        // An action returns nothing, so whether the window closed is read from its visibility.
        return !form.isVisible();
    };
    // Each case pairs a way of closing with whether a detail is pending too and the answer given
    // to the question; the last two cases cover No and Cancel.
    const struct {
        const char* name;
        TClose close;
        bool details;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {"close box or Alt+F4", closeBox, false, QMessageBox::Yes},
        {"QWidget::close", [](TMainForm& form) { return form.close(); }, false, QMessageBox::Yes},
        {"a close event",
         [](TMainForm& form) {
             // A new QCloseEvent starts accepted, so the result reads false only when the form
             // ignores the event, as it must on Abbrechen.
             QCloseEvent event;
             QApplication::sendEvent(&form, &event);
             return event.isAccepted();
         },
         false, QMessageBox::Yes},
        {"&Beenden", beenden, false, QMessageBox::Yes},
        {"close box with a detail pending too", closeBox, true, QMessageBox::Yes},
        {"&Beenden with a detail pending too, Nein", beenden, true, QMessageBox::No},
        {"close box, Abbrechen", closeBox, false, QMessageBox::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes a fresh file and builds its own form, so no case sees another's saved
        // bytes or open editor.
        const std::string file = WriteDataFile(File("Klasse 5a.ntz"), FillKlasse5a);
        const std::vector<char> before = Bytes(file);
        // The file is passed in directly, so the last-file setting plays no part.
        TMainForm form(Q(file));
        ShowActive(form);
        ASSERT_NO_FATAL_FAILURE(TypeMarkWithoutConfirming(form, c.details));
        // Cleared after typing, so that only the question raised by closing is counted.
        Boxes.Clear();
        Boxes.Answer(c.answer);

        const bool closed = c.close(form);

        ASSERT_EQ(Boxes.Shown().size(), 1U);
        EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Änderungen in Datei \"%1\" speichern?").arg(Q(file)));
        // Ja and Nein both let the window close; only Abbrechen keeps it open.
        EXPECT_EQ(closed, c.answer != QMessageBox::Cancel);
        if (c.answer == QMessageBox::Yes) {
            // Ja saves both the mark from the open editor and, when pending, the Fehlstunden.
            EXPECT_EQ(Bytes(file), Expected(c.details));
        } else {
            // Nein and Abbrechen leave the file exactly as it was written.
            EXPECT_EQ(Bytes(file), before);
        }
        if (c.answer == QMessageBox::Cancel) {
            EXPECT_TRUE(form.isVisible());
            // On Abbrechen the editor's mark has still been stored in memory: it was taken before
            // the question was asked, and it stays there.
            EXPECT_EQ(NotaroDatei->Schueler.Items(1)->Kurse.Items(1)->Note2, 11) << "the typed mark is kept";
            EXPECT_TRUE(NotaroDatei->Geaendert);
        }
    }
}

TEST_F(PupilsTypicalUse, TheEndOfTheDesktopSessionAsksAndAbbrechenKeepsTheSessionGoing) {
    const std::string file = WriteDataFile(File("Klasse 5a.ntz"), FillKlasse5a);
    const std::vector<char> before = Bytes(file);
    TMainForm form(Q(file));
    ShowActive(form);
    ASSERT_NO_FATAL_FAILURE(TypeMarkWithoutConfirming(form, true));

    int leaveAsked = 0;
    // Builds the leave callable passed to CommitDataAtSessionEnd; each call is counted, and
    // `granted` is returned as the desktop's answer.
    const auto mayAsk = [&leaveAsked](bool granted) {
        return [&leaveAsked, granted] {
            ++leaveAsked;
            return granted;
        };
    };
    Boxes.Answer(QMessageBox::Cancel);
    // A false result means the form refuses the end of the session.
    EXPECT_FALSE(form.CommitDataAtSessionEnd(mayAsk(true))) << "Abbrechen: the session does not end";
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Änderungen in Datei \"%1\" speichern?").arg(Q(file)));
    EXPECT_EQ(NotaroDatei->Schueler.Items(1)->Kurse.Items(1)->Note2, 11) << "stored before the question";
    // Abbrechen saves nothing, although the mark is already in memory.
    EXPECT_EQ(Bytes(file), before);
    EXPECT_TRUE(form.isVisible());

    // No leave to ask: nothing is shown, and the session ends as the desktop decided.
    Boxes.Clear();
    // Without leave to interact, no box is shown and the form lets the session end.
    EXPECT_TRUE(form.CommitDataAtSessionEnd(mayAsk(false)));
    EXPECT_TRUE(Boxes.Shown().empty());

    Boxes.Answer(QMessageBox::Yes);
    EXPECT_TRUE(form.CommitDataAtSessionEnd(mayAsk(true)));
    EXPECT_EQ(Bytes(file), Expected(true));
    // Each of the three calls with unsaved data asked for leave exactly once.
    EXPECT_EQ(leaveAsked, 3);

    // Nothing left unsaved: the desktop is not even asked for leave.
    EXPECT_TRUE(form.CommitDataAtSessionEnd(mayAsk(true)));
    // With no unsaved data the callable is not called at all.
    EXPECT_EQ(leaveAsked, 3);
    EXPECT_EQ(Boxes.Shown().size(), 1U) << "only the question answered with Ja";
}

TEST_F(PupilsTypicalUse, ARefusedMarkIsReportedAndTheKeyboardStaysInItsCell) {
    Keep(WriteDataFile(File("Klasse 5a.ntz"), FillKlasse5a));
    TMainForm form;
    ShowActive(form);
    TNotaroGrid& marks = OpenFirstPupil(form);
    TSchuelerZeugnisdatenFrame& zeugnisdaten = *form.ViewAs<TSchuelerView>()->ZeugnisdatenFrame();
    TSchueler* anna = NotaroDatei->Schueler.Items(0);
    ASSERT_EQ(zeugnisdaten.Schueler(), anna);
    ASSERT_EQ(marks.FocusedRecordIndex(), 0);
    ASSERT_EQ(marks.FocusedColumn(), kNote1);

    // A real box, so that what closing it does to the keyboard focus is what the teacher gets.
    Boxes.SetShowBoxes(true);
    // Armed before the key, because the box opens modally inside the Return press below.
    PressEnterOnNextBox();
    // "7" is none of the Typ 0 texts "1" to "3", so the mark is refused.
    TypeText(QApplication::focusWidget(), QStringLiteral("7"));
    Press(Qt::Key_Return);
    // Closing a real box can leave the main window inactive, so it is made active again before the
    // focus is checked.
    ShowActive(form); // the window manager hands the keyboard back to the main window
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(Boxes.Shown()[0].Caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Information);
    EXPECT_EQ(Boxes.Shown()[0].Buttons, QMessageBox::Ok);
    EXPECT_TRUE(Boxes.Shown()[0].Text.contains(QStringLiteral("„7“"))) << Boxes.Shown()[0].Text.toStdString();
    EXPECT_EQ(anna->Kurse.Items(0)->Note1, 10) << "the stored mark stays";
    // A refused mark changes nothing in the file.
    EXPECT_FALSE(NotaroDatei->Geaendert);

    ASSERT_EQ(QApplication::focusWidget(), marks.View()) << "not the hidden pupil list";
    EXPECT_FALSE(marks.View()->Editing());
    EXPECT_EQ(marks.FocusedRecordIndex(), 0);
    EXPECT_EQ(marks.FocusedColumn(), kNote1);

    // Down moves the cell cursor to Mathematik while Anna's card stays, which shows that the keys
    // reach the grid.
    Press(Qt::Key_Down);
    EXPECT_EQ(zeugnisdaten.Schueler(), anna) << "the arrow moves in the grid, not to another pupil";
    EXPECT_EQ(marks.FocusedRecordIndex(), 1);
    Press(Qt::Key_Up);
    // Back on Deutsch Note1, a valid "2" is stored as 11 and raises no further box.
    TypeText(QApplication::focusWidget(), QStringLiteral("2"));
    Press(Qt::Key_Return);
    EXPECT_EQ(anna->Kurse.Items(0)->Note1, 11) << "typed again, the mark goes in";
    EXPECT_EQ(Boxes.Shown().size(), 1U);
}

TEST_F(PupilsTypicalUse, TheMarksGridOpensAtItsFirstColumns) {
    Keep(WriteDataFile(File("Klasse 5a.ntz"), FillKlasse5a));
    TMainForm form;
    // A known window size, so that the grid has a fixed viewport to lay out in.
    form.resize(900, 600);
    ShowActive(form);
    TNotaroGrid& marks = OpenFirstPupil(form);
    const QRect viewport = marks.View()->viewport()->rect();
    const QModelIndex name = marks.ViewModel()->IndexOfRecord(0, kName);
    const QModelIndex focused = marks.View()->currentIndex();
    ASSERT_EQ(focused.column(), kNote1);
    // At its opening the grid is not scrolled, so the subject names and the focused mark are both
    // in sight.
    EXPECT_EQ(marks.View()->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(viewport.contains(marks.View()->visualRect(name))) << "the subject names are in sight";
    EXPECT_TRUE(viewport.contains(marks.View()->visualRect(focused)));

    // Too narrow for both: the focused cell is shown whole, as far left as that allows.
    marks.Column(kName).SetWidth(marks.View()->viewport()->width());
    // Escape and Return lead back into the card, so the grid's opening placement runs again with
    // the wide Name column.
    Press(Qt::Key_Escape);
    Press(Qt::Key_Return);
    const QModelIndex cell = marks.View()->currentIndex();
    const QRect narrow = marks.View()->viewport()->rect();
    // Checks that the case applies: the right edge of Note1 lies beyond the viewport's width.
    ASSERT_LT(narrow.width(), marks.View()->header()->sectionPosition(kNote1) + marks.Column(kNote1).Width());
    EXPECT_TRUE(narrow.contains(marks.View()->visualRect(cell)));
    // Scrolled just far enough that the focused cell's right edge meets the viewport's right edge.
    EXPECT_EQ(marks.View()->visualRect(cell).right(), narrow.right()) << "no further right than needed";
}

// The keys of the marks grid and the report card, each from a fresh report card of Anna.
struct TKeyCase {
    const char* Name;
    int Column; // the cell focused first
    // A negative key stands for a typed character: {-'3', kNone} types "3" as text.
    std::vector<std::pair<int, Qt::KeyboardModifiers>> Keys;
    // The delete cases expect -1 here; the others expect the 10 that FillKlasse5a gave.
    int StoredNote1;       // Anna's Deutsch Note1 afterwards
    const char* Merkmal;   // Anna's Deutsch Merkmal afterwards
    bool Changed;          // Geaendert afterwards
    bool PickListOpen;     // the cell's pick list is dropped down
    const char* Highlight; // the entry highlighted in it
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TKeyCase& test, std::ostream* out) {
    *out << test.Name;
}

class PupilsCellKeys : public PupilsTypicalUse, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(PupilsCellKeys, ActOnTheFocusedCell) {
    const TKeyCase& test = GetParam();
    // Anna's Deutsch gets a Merkmal, so that clearing a text cell can be seen.
    Keep(WriteDataFile(File("Klasse 5a.ntz"), [](TNotaroDatei& datei) {
        FillKlasse5a(datei);
        datei.Schueler.Items(0)->Kurse.Items(0)->Merkmal = "bili";
    }));
    TMainForm form;
    ShowActive(form);
    TNotaroGrid& marks = OpenFirstPupil(form);
    // OpenFirstPupil leaves the cursor on Anna's Deutsch; only the column is changed per case.
    marks.SetFocusedColumn(test.Column);
    ASSERT_EQ(marks.FocusedColumn(), test.Column);
    for (const auto& [key, modifiers] : test.Keys) {
        if (key < 0) {
            TypeText(QApplication::focusWidget(), QString(QChar(-key)));
        } else {
            Press(key, modifiers);
        }
    }
    const TKurs& deutsch = *NotaroDatei->Schueler.Items(0)->Kurse.Items(0);
    EXPECT_EQ(deutsch.Note1, test.StoredNote1);
    EXPECT_EQ(deutsch.Merkmal.str(), std::string(test.Merkmal));
    EXPECT_EQ(NotaroDatei->Geaendert, test.Changed);
    EXPECT_TRUE(Boxes.Shown().empty());
    // The pick list is the combo box placed on the current cell; it counts as dropped down only
    // while its popup list is visible.
    auto* pick = qobject_cast<QComboBox*>(marks.View()->indexWidget(marks.View()->currentIndex()));
    const bool open = pick != nullptr && pick->view()->isVisible();
    EXPECT_EQ(open, test.PickListOpen);
    if (open) {
        EXPECT_EQ(pick->view()->currentIndex().data().toString(), QString::fromUtf8(test.Highlight));
        // Closes the dropped-down list before the form is destroyed.
        Press(Qt::Key_Escape);
    }
}

constexpr auto kNone = Qt::NoModifier;

// Each case is named after its Name field, which gtest requires to be a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Keys, PupilsCellKeys,
    ::testing::Values(
        TKeyCase{"DeleteClearsAMark", kNote1, {{Qt::Key_Delete, kNone}}, -1, "bili", true, false, ""},
        TKeyCase{"BackspaceClearsAMark", kNote1, {{Qt::Key_Backspace, kNone}}, -1, "bili", true, false, ""},
        TKeyCase{"DeleteClearsAText", kMerkmal, {{Qt::Key_Delete, kNone}}, 10, "", true, false, ""},
        TKeyCase{"DeleteLeavesAReadOnlyCell", kName, {{Qt::Key_Delete, kNone}}, 10, "bili", false, false, ""},
        TKeyCase{"F4OpensThePickListAtTheMark", kNote1, {{Qt::Key_F4, kNone}}, 10, "bili", false, true, "1"},
        TKeyCase{"AltDownOpensThePickList", kNote1, {{Qt::Key_Down, Qt::AltModifier}}, 10, "bili", false, true, "1"},
        TKeyCase{"TheOpenedListHighlightsWhatWasTyped",
                 kNote1,
                 {{-'3', kNone}, {Qt::Key_F4, kNone}},
                 10,
                 "bili",
                 false,
                 true,
                 "3"},
        TKeyCase{"F4OnATextCellOpensNothing", kMerkmal, {{Qt::Key_F4, kNone}}, 10, "bili", false, false, ""}),
    [](const ::testing::TestParamInfo<TKeyCase>& testCase) { return std::string(testCase.param.Name); });

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown and Ctrl+PgUp lead through the view's pages and the report card's as one row.
TEST_F(PupilsTypicalUse, PageKeysTurnThePagesAroundTheFocus) {
    Keep(WriteDataFile(File("Klasse 5a.ntz"), [](TNotaroDatei& datei) {
        FillKlasse5a(datei);
        datei.WeitereDaten = true;
        datei.WeitereDatenGruppe1 = true;
        datei.KeinKennwort = true;
    }));
    TMainForm form;
    ShowActive(form);
    Press(Qt::Key_F9);
    TSchuelerView* view = form.ViewAs<TSchuelerView>();
    TSchuelerZeugnisdatenFrame& card = *view->ZeugnisdatenFrame();
    // Names the page in sight: the list, or else whichever page of the report card is current.
    const auto page = [&] {
        if (view->PageControl()->currentWidget() == view->Auswahl()) {
            return std::string("Auswahl");
        }
        return card.PageControl()->currentWidget() == card.Leistungen() ? std::string("Leistungen")
                                                                        : std::string("Weitere Daten");
    };
    // True when the focus lies inside the page in sight, so turning a page also moves the keyboard
    // onto it.
    const auto focusOnPage = [&] {
        QWidget* focus = QApplication::focusWidget();
        QWidget* shown = view->PageControl()->currentWidget() == view->Auswahl() ? view->Auswahl()
                                                                                 : card.PageControl()->currentWidget();
        return focus != nullptr && shown->isAncestorOf(focus);
    };
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Page;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, "Leistungen"},    // from the list to the report card
        {Qt::Key_Tab, Qt::ControlModifier, "Weitere Daten"}, // on through the report card's own pages
        {Qt::Key_Tab, Qt::ControlModifier, "Weitere Daten"}, // the last page: nothing further
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "Leistungen"},
        {Qt::Key_PageUp, Qt::ControlModifier, "Auswahl"}, // back out of the report card to the list
        {Qt::Key_PageUp, Qt::ControlModifier, "Auswahl"},
        {Qt::Key_PageDown, Qt::ControlModifier, "Leistungen"},
        {Qt::Key_PageDown, Qt::ControlModifier, "Weitere Daten"},
        {Qt::Key_PageUp, Qt::ControlModifier, "Leistungen"},
    };
    // Each step checks the page and the focus after one key, so the steps depend on each other in
    // order.
    for (const auto& step : steps) {
        Press(step.Key, step.Modifiers);
        EXPECT_EQ(page(), step.Page) << step.Key;
        EXPECT_TRUE(focusOnPage()) << step.Key << " to " << step.Page;
    }
    // The walk ends on Leistungen with the marks grid focused, and its cell cursor is still on
    // Note1.
    EXPECT_EQ(QApplication::focusWidget(), card.LeistungenFrame()->Grid()->View());
    EXPECT_EQ(card.LeistungenFrame()->Grid()->FocusedColumn(), kNote1) << "Tab did not move the cell cursor";
}

} // namespace
