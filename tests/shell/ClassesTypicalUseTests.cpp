// The classes view in the real main window: a class's marks entered subject by subject from the keyboard,
// details entered pupil by pupil, F2, and the saved file's bytes against a file written with the same edits.

#include "ShellFixture.h"

#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "shell/MainForm.h"
#include "shell/ViewRegistry.h"
#include "shell/WelcomeView.h"
#include "views/classes/KlassenAuswahlFrame.h"
#include "views/classes/KlassenFaecherMatrixFrame.h"
#include "views/classes/KlassenSchuelerMatrixFrame.h"
#include "views/classes/KlassenView.h"
#include "views/common/SchuelerSeitenFrame.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <iterator>

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, so the
// comparison below still fails visibly.
std::vector<char> Bytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two classes: 6b (Notentyp 1) first, then 5a (Notentyp 0) with Vogt, Adler and Kuhn in this document order.
// Each pupil of 5a takes Deutsch (ID 1) and Mathematik (ID 2) with every mark given except Mathematik's Note2;
// the pupil of 6b takes Mathematik too, also without Note2. Every pupil has 180 teaching days. The file has
// further data and no password.
void FillSchule(TNotaroDatei& datei) {
    datei.Mandant = 4711;
    datei.WeitereDaten = true; // the page " Weitere Daten"
    datei.KeinKennwort = true;
    for (const auto& [id, text, typ] :
         std::vector<std::tuple<int, const char*, int>>{{20, "2", 1}, {10, "1", 0}, {11, "2", 0}, {12, "3", 0}}) {
        auto note = std::make_unique<TNote>();
        note->ID = id;
        note->Text = text;
        note->Typ = typ;
        datei.Noten.Add(std::move(note));
    }
    // 6b is added first, so Klassen.Items(1) is 5a and the class list shows 5a one row down.
    for (const auto& [id, name, typ] : std::vector<std::tuple<int, const char*, int>>{{2, "6b", 1}, {1, "5a", 0}}) {
        auto klasse = std::make_unique<TKlasse>();
        klasse->ID = id;
        klasse->Name = name;
        klasse->Notentyp = typ;
        datei.Klassen.Add(std::move(klasse));
    }
    // Pupil 2 (Berg) belongs to class 2 (6b); the other three belong to 5a. The document order
    // gives Items(0) Vogt, Items(2) Adler and Items(3) Kuhn.
    for (const auto& [id, klasse, vorname, nachname] : std::vector<std::tuple<int, int, const char*, const char*>>{
             {1, 1, "Anna", "Vogt"}, {2, 2, "Paul", "Berg"}, {3, 1, "Ben", "Adler"}, {4, 1, "Cem", "Kuhn"}}) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->ID = id;
        schueler->KlasseID = klasse;
        schueler->Vorname = vorname;
        schueler->Nachname = nachname;
        schueler->Unterrichtstage = 180;
        for (const auto& [kursID, fach] : std::vector<std::pair<int, const char*>>{{1, "Deutsch"}, {2, "Mathematik"}}) {
            auto kurs = std::make_unique<TKurs>();
            kurs->ID = kursID;
            kurs->Name = fach;
            // 10 is mark "1" of Typ 0, so every mark counts as given. Only a Note2 of 0 in
            // Mathematik is missing, one per pupil, four in all.
            kurs->Note1 = kurs->Note2 = kurs->Note3 = kurs->Note4 = kurs->Note5 = 10;
            kurs->Endnote1 = kurs->Endnote2 = 10;
            if (kursID == 2) {
                kurs->Note2 = 0;
            }
            schueler->Kurse.Add(std::move(kurs));
        }
        datei.Schueler.Add(std::move(schueler));
    }
}

class ClassesTypicalUse : public TShellTest {
protected:
    // Writes the file name where the main form looks for its last file, so the form built next
    // opens it, as the Dateiname assertion after ShowActive confirms.
    void Keep(const std::string& lastFile) {
        QSettings settings = UserSettings();
        settings.setValue(QStringLiteral("ApplikationsFenster/StatusBar.SimpleText"), Q(lastFile));
    }
    // Key clicks reach the focus widget only in an active window, so each test waits for
    // activation before pressing keys.
    static void ShowActive(TMainForm& form) {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // A key as the keyboard sends it, to whatever has the focus.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        // Processes queued events so focus moves and view changes are done before the next check
        // reads them.
        QApplication::processEvents();
    }
    static QString WelcomeLine(const TMainForm& form) {
        return form.findChild<QLabel*>(QStringLiteral("lblDatei"))->text();
    }
};

TEST_F(ClassesTypicalUse, AClassMarkedSubjectBySubjectAndPupilByPupilIsSavedWithF2) {
    const std::string file = WriteDataFile(File("Schule.ntz"), FillSchule);
    Keep(file);
    TMainForm form;
    ShowActive(form);
    ASSERT_EQ(NotaroDatei->Dateiname, file);
    // Four, one missing Mathematik Note2 for each of the four pupils.
    EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: 4 Noten noch einzugeben"));

    Press(Qt::Key_F8);
    TKlassenView* view = form.ViewAs<TKlassenView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(form.CurrentView(), view);
    TNotaroGrid& klassen = *view->AuswahlFrame()->Grid();
    // F8 must leave the keyboard on the class list, or the arrow keys below would go elsewhere.
    ASSERT_EQ(QApplication::focusWidget(), klassen.View()) << "the class list takes the keyboard";

    // 5a is the second class; Ctrl+PgDown twice leads over " Schüler-Matrix " to " Fächer-Matrix ".
    Press(Qt::Key_Down);
    // Moving the cursor must bind the subject matrix to 5a at once, before its page is shown.
    TKlasse* k5a = NotaroDatei->Klassen.Items(1);
    ASSERT_EQ(view->FaecherMatrixFrame()->Klasse(), k5a);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(view->PageControl()->currentWidget(), view->FaecherMatrix());
    TKlassenFaecherMatrixFrame& faecher = *view->FaecherMatrixFrame();
    ASSERT_EQ(QApplication::focusWidget(), faecher.Grid()->View());

    // Mathematik, the second subject; Tab to its marks; along to "Schriftl. Note 2".
    Press(Qt::Key_Down);
    // Mathematik has Kurs ID 2, so the second row is the subject whose Note2 is missing.
    ASSERT_EQ(faecher.FachID(), 2);
    Press(Qt::Key_Tab);
    TNotaroGrid& marks = *faecher.LeistungenGrid();
    ASSERT_EQ(QApplication::focusWidget(), marks.View());
    int note2 = -1;
    // The column is found by caption, not by index, so the test does not depend on the column
    // layout.
    for (int column = 0; column < marks.ColumnCount(); ++column) {
        if (marks.Column(column).Caption() == QStringLiteral("Schriftl. Note 2")) {
            note2 = column;
        }
    }
    ASSERT_GE(note2, 0);
    // The guard stops after 20 presses if Right never reaches the column, and the assertion after
    // the loop then reports it.
    for (int guard = 0; marks.FocusedColumn() != note2 && guard < 20; ++guard) {
        Press(Qt::Key_Right);
    }
    ASSERT_EQ(marks.FocusedColumn(), note2);

    // Down the column, in the order shown (by Nachname): Adler 2, Kuhn 1, Vogt 3.
    for (const char* mark : {"2", "1", "3"}) {
        TypeText(QApplication::focusWidget(), QString::fromLatin1(mark));
        Press(Qt::Key_Down);
    }
    // Kurse.Items(1) below is each pupil's Mathematik course.
    TSchueler* vogt = NotaroDatei->Schueler.Items(0);
    TSchueler* adler = NotaroDatei->Schueler.Items(2);
    TSchueler* kuhn = NotaroDatei->Schueler.Items(3);
    // 11 is "2" of Typ 0, the kind of 5a; 20 would be the Typ 1 "2".
    EXPECT_EQ(adler->Kurse.Items(1)->Note2, 11) << "the \"2\" of the class's kind, not the one of Typ 1";
    EXPECT_EQ(kuhn->Kurse.Items(1)->Note2, 10);
    EXPECT_EQ(vogt->Kurse.Items(1)->Note2, 12);
    EXPECT_TRUE(NotaroDatei->Geaendert);

    // Back to " Schüler-Matrix "; Kuhn's days absent on " Weitere Daten", still pending at F2.
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_EQ(view->PageControl()->currentWidget(), view->SchuelerMatrix());
    TKlassenSchuelerMatrixFrame& schueler = *view->SchuelerMatrixFrame();
    ASSERT_EQ(QApplication::focusWidget(), schueler.Grid()->View());
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    ASSERT_EQ(schueler.Schueler(), kuhn);
    Press(Qt::Key_Tab);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(schueler.Seiten()->PageControl()->currentWidget(), schueler.Seiten()->Bemerkungen());
    auto* fehltage = schueler.findChild<QSpinBox*>(QStringLiteral("edtFehltage"));
    ASSERT_TRUE(fehltage->isEnabled());
    fehltage->setFocus();
    // Selecting first makes the typed "4" replace the spin box's current value instead of being
    // added to it.
    fehltage->selectAll();
    TypeText(fehltage, QStringLiteral("4"));
    ASSERT_EQ(kuhn->Fehltage, 4) << "stored as it is typed";

    Press(Qt::Key_F2);
    EXPECT_FALSE(NotaroDatei->Geaendert);
    // The save asks no questions, so no message box may appear.
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(form.ViewAs<TKlassenView>(), view) << "saving keeps the view as it is";

    // The file holds exactly these entries, and nothing else changed.
    TNotaroDatei expected;
    FillSchule(expected);
    expected.Schueler.Items(2)->Kurse.Items(1)->Note2 = 11;
    expected.Schueler.Items(3)->Kurse.Items(1)->Note2 = 10;
    expected.Schueler.Items(0)->Kurse.Items(1)->Note2 = 12;
    expected.Schueler.Items(3)->Fehltage = 4;
    expected.Dateiname = File("erwartet.ntz");
    expected.SaveToFile();
    EXPECT_EQ(Bytes(file), Bytes(expected.Dateiname));

    // F5 leaves the classes view. The count drops from 4 to 1 because three of the four missing
    // marks were entered.
    Press(Qt::Key_F5);
    EXPECT_EQ(form.ViewAs<TKlassenView>(), nullptr);
    EXPECT_EQ(WelcomeLine(form), QStringLiteral("Aktuelle Datei: 1 Noten noch einzugeben"))
        << "only 6b's Mathematik lacks its Note2";
}

// The class's marks grid has no group-by box, so nothing groups it, not even a grouping kept from elsewhere: its
// cursor never meets a group row.
TEST_F(ClassesTypicalUse, TheMarksOfAClassAreNeverGrouped) {
    Keep(WriteDataFile(File("Schule.ntz"), FillSchule));
    // Stores a grouping on the surname column under the FachLeistungen section, so the test shows
    // whether the class marks grid picks up a grouping kept in the settings.
    Storage->WriteValue(QStringLiteral("FachLeistungen"), QStringLiteral("grdLeistungenSchuelerNachname.GroupIndex"),
                        0);
    TMainForm form;
    ShowActive(form);
    Press(Qt::Key_F8);
    TKlassenView* view = form.ViewAs<TKlassenView>();
    ASSERT_NE(view, nullptr);
    Press(Qt::Key_Down); // 5a
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    Press(Qt::Key_Tab);
    TNotaroGrid& marks = *view->FaecherMatrixFrame()->LeistungenGrid();
    ASSERT_EQ(QApplication::focusWidget(), marks.View());
    EXPECT_TRUE(marks.GroupedColumns().empty());
    // A focused record index of 0 or more shows that the cursor is on a data row.
    EXPECT_GE(marks.FocusedRecordIndex(), 0);
    // No column's header menu may offer grouping, so the user cannot create a grouping either.
    for (int column = 0; column < marks.ColumnCount(); ++column) {
        QMenu menu;
        marks.FillHeaderMenu(menu, column);
        for (const QAction* action : menu.actions()) {
            EXPECT_NE(action->text(), QStringLiteral("Nach dieser Spalte gruppieren")) << column;
        }
    }
}

TEST_F(ClassesTypicalUse, TheToolbarButtonOpensTheViewAndF8AgainChangesNothing) {
    Keep(WriteDataFile(File("Schule.ntz"), FillSchule));
    TMainForm form;
    ShowActive(form);
    auto* toolBar = form.findChild<QToolBar*>(QStringLiteral("ToolBar"));
    QAction* command = form.findChild<QAction*>(QStringLiteral("cmdAnsichtKlassen"));
    ASSERT_TRUE(toolBar->actions().contains(command));
    EXPECT_EQ(command->text(), QStringLiteral("&Klassen anzeigen"));
    qobject_cast<QToolButton*>(toolBar->widgetForAction(command))->click();
    TKlassenView* view = form.ViewAs<TKlassenView>();
    ASSERT_NE(view, nullptr);

    // The row, the page and the focus are changed from their defaults, so a rebuilt view would
    // show up as a reset.
    view->AuswahlFrame()->Grid()->SetFocusedRecordIndex(1);
    view->PageControl()->setCurrentWidget(view->FaecherMatrix());
    QWidget* focused = QApplication::focusWidget();
    Press(Qt::Key_F8);
    EXPECT_EQ(form.ViewAs<TKlassenView>(), view);
    EXPECT_EQ(view->PageControl()->currentWidget(), view->FaecherMatrix());
    EXPECT_EQ(view->AuswahlFrame()->Grid()->FocusedRecordIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), focused);

    // Another view replaces it; F8 then builds a new one, which starts on " Auswahl ".
    Press(Qt::Key_F9);
    EXPECT_EQ(form.ViewAs<TKlassenView>(), nullptr);
    Press(Qt::Key_F8);
    ASSERT_NE(form.ViewAs<TKlassenView>(), nullptr);
    EXPECT_EQ(form.ViewAs<TKlassenView>()->PageControl()->currentWidget(), form.ViewAs<TKlassenView>()->Auswahl());
}

TEST_F(ClassesTypicalUse, PendingDetailsAreSavedWhenAnotherFileIsOpened) {
    const std::string first = WriteDataFile(File("Schule.ntz"), FillSchule);
    const std::string second = WriteDataFile(File("Leer.ntz"));
    Keep(first);
    TMainForm form;
    ShowActive(form);
    form.Views()->Show(FindViewByCommand(QStringLiteral("cmdAnsichtKlassen"))->Id);
    TKlassenView* view = form.ViewAs<TKlassenView>();
    // Row 1 is 5a. The pupil matrix then shows Vogt, the first 5a pupil in document order.
    view->AuswahlFrame()->Grid()->SetFocusedRecordIndex(1);
    ASSERT_EQ(view->SchuelerMatrixFrame()->Schueler(), NotaroDatei->Schueler.Items(0));
    // The edit is left pending: nothing saves it before the open command runs.
    view->SchuelerMatrixFrame()->findChild<QSpinBox*>(QStringLiteral("edtFehlstunden"))->setValue(12);

    // The file dialog returns the second file, and the message box answers Yes, which is expected
    // to be the question about saving.
    Dialogs.Answer(Q(second));
    Boxes.Answer(QMessageBox::Yes);
    form.findChild<QAction*>(QStringLiteral("cmdDateiOeffnen"))->trigger();

    // Exactly one box, the save question; any error box would make the count two.
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(NotaroDatei->Dateiname, second);
    EXPECT_EQ(form.ViewAs<TKlassenView>(), nullptr);
    TNotaroDatei saved;
    // Reads the first file back from disk, so the 12 can only come from a save that ran before the
    // second file replaced it.
    saved.LoadFromFile(first);
    EXPECT_EQ(saved.Schueler.Items(0)->Fehlstunden, 12);
}

} // namespace
