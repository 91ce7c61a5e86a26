// Undo and redo in the real main window: marks, details and remarks typed in the pupils and classes views come
// back from the keyboard with their cell in sight; the history outlives a save and ends with another file.

#include "ShellFixture.h"

#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "model/Bearbeitung.h"
#include "shell/MainForm.h"
#include "views/classes/KlassenAuswahlFrame.h"
#include "views/classes/KlassenFaecherMatrixFrame.h"
#include "views/classes/KlassenSchuelerMatrixFrame.h"
#include "views/classes/KlassenView.h"
#include "views/common/FachLeistungenFrame.h"
#include "views/common/FaecherListe.h"
#include "views/common/SchuelerBemerkungenFrame.h"
#include "views/common/SchuelerLeistungenFrame.h"
#include "views/common/SchuelerSeitenFrame.h"
#include "views/pupils/SchuelerAuswahlFrame.h"
#include "views/pupils/SchuelerView.h"
#include "views/pupils/SchuelerZeugnisdatenFrame.h"
#include "views/subjects/FaecherFaecherMatrixFrame.h"
#include "views/subjects/FaecherView.h"

#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>

#include <fstream>
#include <iterator>

namespace {

// Column indices into the pupil marks grid; kNote2 is also checked against the pupil matrix grid
// of the classes view, so both grids share this column position.
constexpr int kNote2 = 6;    // "Schriftl. Note 2" of the pupil marks grid
constexpr int kMerkmal = 12; // of the pupil marks grid

// Reads the whole file as raw bytes so a test can compare the file before and after an undo byte
// for byte; a file that cannot be opened gives an empty vector.
std::vector<char> Bytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Class 5a with Weiß, Jörg and Vogt, Anna, each taking Deutsch and Mathematik with Note2 "1"; marks "1" to "3".
void FillKlasse(TNotaroDatei& datei) {
    datei.MerkmalEditierbar = true;
    datei.WeitereDaten = true;
    datei.WeitereDatenGruppe1 = true;
    datei.KeinKennwort = true;
    // Note IDs 10, 11 and 12 stand for the texts "1", "2-" and "3", so the tests read typed marks
    // back by ID: typing "2-" must store 11 in place of 10.
    for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{{10, "1"}, {11, "2-"}, {12, "3"}}) {
        auto note = std::make_unique<TNote>();
        note->ID = id;
        note->Text = text;
        note->Typ = 2; // for every class
        datei.Noten.Add(std::move(note));
    }
    auto klasse = std::make_unique<TKlasse>();
    klasse->ID = 1;
    klasse->Name = "5a";
    datei.Klassen.Add(std::move(klasse));
    for (const auto& [vorname, nachname] :
         std::vector<std::pair<const char*, const char*>>{{"J\xF6rg", "Wei\xDF"}, {"Anna", "Vogt"}}) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->KlasseID = 1;
        schueler->Vorname = vorname;
        schueler->Nachname = nachname;
        // The ID restarts for each pupil, so both pupils' courses get 100 and 101: Deutsch is item
        // 0 and Mathematik item 1 of each pupil's Kurse.
        int id = 100;
        for (const char* fach : {"Deutsch", "Mathematik"}) {
            auto kurs = std::make_unique<TKurs>();
            kurs->ID = id++;
            kurs->Name = fach;
            // Note2 10 is the mark "1", the value every undo of a mark in these tests returns to.
            kurs->Note2 = 10;
            schueler->Kurse.Add(std::move(kurs));
        }
        // Each pupil starts with one remark, which the details test deletes and expects back after
        // an undo.
        auto bemerkung = std::make_unique<TBemerkung>();
        bemerkung->Text = "flei\xDFig";
        schueler->Bemerkungen.Add(std::move(bemerkung));
        datei.Schueler.Add(std::move(schueler));
    }
}

// Each test starts with the data file written, its name stored in the user settings, and a shown,
// active main window that has that file as its document; Weiss points at the first pupil of the
// loaded document.
class UndoTypicalUse : public TShellTest {
protected:
    void SetUp() override {
        TShellTest::SetUp();
        FileName = WriteDataFile(File("Klasse 5a.ntz"), FillKlasse);
        // Stored before the window is created; the assertion on Dateiname below checks that the
        // window ended up with this file.
        UserSettings().setValue(QStringLiteral("ApplikationsFenster/StatusBar.SimpleText"), Q(FileName));
        Form = std::make_unique<TMainForm>();
        Form->show();
        Form->activateWindow();
        // Keyboard input needs an active window so that QApplication::focusWidget is set, which
        // Press asserts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        ASSERT_EQ(NotaroDatei->Dateiname, FileName);
        Weiss = NotaroDatei->Schueler.Items(0);
    }
    void TearDown() override {
        // The window goes before the base fixture's tear-down, the reverse of the order SetUp
        // built them in.
        Form.reset();
        TShellTest::TearDown();
    }
    // Sends the key to whichever widget has the focus, as a user would, then processes events so
    // that view switches and edits it causes are done before the next check; a failed ASSERT here
    // only returns from Press, not from the test.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    // Ctrl+Z and Ctrl+Y go through the focused widget, so the window's shortcuts are exercised
    // rather than the actions being triggered directly.
    static void Undo() { Press(Qt::Key_Z, Qt::ControlModifier); }
    static void Redo() { Press(Qt::Key_Y, Qt::ControlModifier); }
    // Weiß's marks on his report card in the pupils view, the keyboard in row `row`, column `column`.
    TNotaroGrid& PupilMarks(int row, int column) {
        // F9 brings up the pupils view; record 0 of its selection grid is the first pupil, and the
        // report data page holds the marks grid. The grid's view gets the focus before row and
        // column are set, so the following keys land in that cell.
        Press(Qt::Key_F9);
        TSchuelerView* view = Form->ViewAs<TSchuelerView>();
        view->AuswahlFrame()->Grid()->SetFocusedRecordIndex(0);
        view->PageControl()->setCurrentWidget(view->Zeugnisdaten());
        TNotaroGrid& marks = *view->ZeugnisdatenFrame()->LeistungenFrame()->Grid();
        marks.View()->setFocus();
        marks.SetFocusedRecordIndex(row);
        marks.SetFocusedColumn(column);
        return marks;
    }
    // Key by key into whatever holds the keyboard: the first key opens the cell's editor.
    static void Type(const QString& text) {
        // The focus widget is looked up again for every character because the first key opens the
        // cell's editor and moves the focus there; Return then commits the edit.
        for (const QChar c : text) {
            TypeText(QApplication::focusWidget(), QString(c));
        }
        Press(Qt::Key_Return);
    }
    // The action texts describe the next step, e.g. "&Rückgängig: Note 2- für ..." after a mark,
    // and are just "&Rückgängig" when nothing is left to undo.
    QString UndoText() const { return Form->RueckgaengigCommand()->text(); }
    QString RedoText() const { return Form->WiederherstellenCommand()->text(); }

    std::string FileName;
    std::unique_ptr<TMainForm> Form;
    // Points into the loaded document; the test that opens another file reads through NotaroDatei
    // instead.
    TSchueler* Weiss = nullptr;
};

TEST_F(UndoTypicalUse, AMarkIsUndoneAndRedoneFromTheKeyboardWithItsCellInSight) {
    // Nothing has been done yet, so both actions are disabled and the undo text has no
    // description.
    EXPECT_EQ(UndoText(), QStringLiteral("&Rückgängig"));
    EXPECT_FALSE(Form->RueckgaengigCommand()->isEnabled());
    EXPECT_FALSE(Form->WiederherstellenCommand()->isEnabled());

    // Row 1 is the first pupil's Mathematik course; typing "2-" changes its Note2 from 10 to 11.
    PupilMarks(1, kNote2);
    Type(QStringLiteral("2-"));
    ASSERT_EQ(Weiss->Kurse.Items(1)->Note2, 11);
    EXPECT_EQ(UndoText(), QStringLiteral("&Rückgängig: Note 2- für Weiß, Jörg in Mathematik"));
    EXPECT_TRUE(Form->RueckgaengigCommand()->isEnabled());

    // The teacher wanders off to the classes view; the undo brings the pupils view, Weiß and the cell back.
    Press(Qt::Key_F8);
    ASSERT_NE(Form->ViewAs<TKlassenView>(), nullptr);
    Undo();
    EXPECT_EQ(Weiss->Kurse.Items(1)->Note2, 10);
    // The document still counts as changed after the undo, even though the mark is back to the
    // value it was loaded with.
    EXPECT_TRUE(NotaroDatei->Geaendert);
    TSchuelerView* view = Form->ViewAs<TSchuelerView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PageControl()->currentWidget(), view->Zeugnisdaten());
    EXPECT_EQ(view->ZeugnisdatenFrame()->Schueler(), Weiss);
    TNotaroGrid& marks = *view->ZeugnisdatenFrame()->LeistungenFrame()->Grid();
    // The restored cell is row 1, column kNote2, with the keyboard back in the grid's view.
    EXPECT_EQ(marks.FocusedRecordIndex(), 1);
    EXPECT_EQ(marks.FocusedColumn(), kNote2);
    EXPECT_EQ(QApplication::focusWidget(), marks.View());
    // The only step has moved to the redo side, so the undo text is bare again and the redo text
    // carries the description.
    EXPECT_EQ(UndoText(), QStringLiteral("&Rückgängig"));
    EXPECT_EQ(RedoText(), QStringLiteral("&Wiederherstellen: Note 2- für Weiß, Jörg in Mathematik"));

    Redo();
    EXPECT_EQ(Weiss->Kurse.Items(1)->Note2, 11);
    // Undoing again and redoing with Ctrl+Shift+Z must give the same result as Ctrl+Y.
    Undo();
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Weiss->Kurse.Items(1)->Note2, 11) << "Ctrl+Shift+Z redoes too";
}

TEST_F(UndoTypicalUse, AnOpenCellEditIsStoredFirstAndIsWhatGoesBack) {
    // The Merkmal of Deutsch, row 0, is committed first as a step of its own.
    PupilMarks(0, kMerkmal);
    Type(QStringLiteral("gut"));
    ASSERT_EQ(Weiss->Kurse.Items(0)->Merkmal.str(), "gut");
    TNotaroGrid& marks = PupilMarks(1, kNote2);
    // Typing without Return leaves the editor open, so the mark is not stored yet, as the next
    // asserts check.
    TypeText(marks.View(), QStringLiteral("3"));
    ASSERT_TRUE(marks.View()->Editing());
    ASSERT_EQ(Weiss->Kurse.Items(1)->Note2, 10) << "still in the editor";
    Undo(); // the "3" goes in and straight back out
    EXPECT_FALSE(marks.View()->Editing());
    EXPECT_EQ(Weiss->Kurse.Items(1)->Note2, 10);
    // The open "3" became a step of its own: stored, undone at once, and now waiting on the redo
    // side.
    EXPECT_EQ(RedoText(), QStringLiteral("&Wiederherstellen: Note 3 für Weiß, Jörg in Mathematik"));
    // The second undo removes the Merkmal and puts the cursor back on row 0, column kMerkmal, of
    // the same grid.
    Undo();
    EXPECT_EQ(Weiss->Kurse.Items(0)->Merkmal.str(), "");
    EXPECT_EQ(marks.FocusedRecordIndex(), 0);
    EXPECT_EQ(marks.FocusedColumn(), kMerkmal);
}

TEST_F(UndoTypicalUse, DetailsAndRemarksComeBackOnWeitereDaten) {
    // Opens the pupils view on the first pupil; the marks cell only serves to get there.
    PupilMarks(0, kNote2);
    TSchuelerView* view = Form->ViewAs<TSchuelerView>();
    TSchuelerSeitenFrame& seiten = *view->ZeugnisdatenFrame()->Seiten();
    seiten.PageControl()->setCurrentWidget(seiten.Bemerkungen());
    auto* cbx = seiten.findChild<QCheckBox*>(QStringLiteral("cbxNurVerhaltenMitarbeit"));
    ASSERT_TRUE(cbx->isChecked());
    // Three steps are recorded here, in this order: unchecking the box, the new Fehltage and the
    // deleted remark; the undos below take them back in reverse.
    cbx->setChecked(false);
    auto* fehltage = seiten.findChild<QSpinBox*>(QStringLiteral("edtFehltage"));
    fehltage->setValue(4);
    // The deletion asks for confirmation; answering Yes beforehand lets it go ahead without a
    // dialog waiting.
    Boxes.Answer(QMessageBox::Yes);
    seiten.BemerkungenFrame()->Grid()->SetFocusedRecordIndex(0);
    seiten.BemerkungenFrame()->btnLoeschenClick();
    ASSERT_EQ(Weiss->Bemerkungen.Count(), 0);
    ASSERT_EQ(Weiss->Fehltage, 4) << "the details are stored as they are entered";
    EXPECT_EQ(UndoText(), QStringLiteral("&Rückgängig: Bemerkung gelöscht für Weiß, Jörg"));

    // Each step comes back where it was made, the controls showing what is stored.
    seiten.PageControl()->setCurrentWidget(seiten.Leistungen());
    Undo();
    ASSERT_EQ(Weiss->Bemerkungen.Count(), 1);
    EXPECT_EQ(Weiss->Bemerkungen.Items(0)->Text.str(), "flei\xDFig");
    EXPECT_EQ(seiten.PageControl()->currentWidget(), seiten.Bemerkungen());
    EXPECT_EQ(seiten.BemerkungenFrame()->Grid()->FocusedRecordIndex(), 0);
    EXPECT_EQ(seiten.BemerkungenFrame()->Grid()->RecordCount(), 1) << "the list shows the remark again";

    seiten.PageControl()->setCurrentWidget(seiten.Leistungen());
    Undo();
    // After the spin box step is undone, Fehltage is 0, not the loaded -1: 0 is the value the
    // document held once the box had been unchecked.
    EXPECT_EQ(Weiss->Fehltage, 0);
    EXPECT_EQ(fehltage->value(), 0);
    EXPECT_FALSE(cbx->isChecked());
    EXPECT_EQ(seiten.PageControl()->currentWidget(), seiten.Bemerkungen());
    Undo();
    // The last undo brings back the loaded -1 for both day counts and checks the box again.
    EXPECT_EQ(Weiss->Fehltage, -1);
    EXPECT_EQ(Weiss->Unterrichtstage, -1);
    EXPECT_TRUE(cbx->isChecked());
    EXPECT_EQ(RedoText(), QStringLiteral("&Wiederherstellen: Zeugnisdetails für Weiß, Jörg"));

    // Three redos replay the steps in their order: box, days, deletion.
    Redo();
    Redo();
    Redo();
    EXPECT_EQ(Weiss->Bemerkungen.Count(), 0);
    EXPECT_EQ(Weiss->Fehltage, 4);
    EXPECT_FALSE(cbx->isChecked());
    EXPECT_EQ(fehltage->value(), 4);
}

TEST_F(UndoTypicalUse, AMarkOfTheSubjectMatrixComesBackThere) {
    // F8 brings up the classes view; record 0 of its selection grid is class 5a.
    Press(Qt::Key_F8);
    TKlassenView* view = Form->ViewAs<TKlassenView>();
    ASSERT_NE(view, nullptr);
    view->AuswahlFrame()->Grid()->SetFocusedRecordIndex(0);
    view->PageControl()->setCurrentWidget(view->FaecherMatrix());
    TKlassenFaecherMatrixFrame& faecher = *view->FaecherMatrixFrame();
    faecher.Grid()->SetFocusedRecordIndex(faecher.FaecherListe().Count() - 1); // Mathematik
    TFachLeistungenFrame& fach = *faecher.FachLeistungenFrame();
    TNotaroGrid& grid = *fach.Grid();
    ASSERT_EQ(fach.LeistungenCount(), 2);
    // The column comes from ColumnOf rather than kNote2, as this grid lays out its columns on its
    // own.
    const int column = fach.ColumnOf(TFachLeistungenFrame::fNote2);
    grid.View()->setFocus();
    grid.SetFocusedRecordIndex(1); // Vogt
    grid.SetFocusedColumn(column);
    // Typing "3" stores note ID 12 in the second pupil's Mathematik course.
    Type(QStringLiteral("3"));
    TSchueler* vogt = NotaroDatei->Schueler.Items(1);
    ASSERT_EQ(vogt->Kurse.Items(1)->Note2, 12);

    // Row and subject are moved away, so the undo must bring back both the Mathematik subject and
    // the second pupil's row.
    grid.SetFocusedRecordIndex(0);
    faecher.Grid()->SetFocusedRecordIndex(0); // Deutsch
    Undo();
    EXPECT_EQ(vogt->Kurse.Items(1)->Note2, 10);
    EXPECT_EQ(Form->ViewAs<TKlassenView>(), view);
    EXPECT_EQ(view->PageControl()->currentWidget(), view->FaecherMatrix());
    ASSERT_EQ(fach.LeistungenCount(), 2);
    // The row is checked by the course it shows rather than by its index.
    EXPECT_EQ(fach.Leistung(grid.FocusedRecordIndex()).Kurs, vogt->Kurse.Items(1)) << "Mathematik again, Vogt";
    EXPECT_EQ(grid.FocusedColumn(), column);

    // The same course is shown on the pupil matrix too: both show what the document holds.
    view->PageControl()->setCurrentWidget(view->SchuelerMatrix());
    // Redoing from the pupil matrix page stays on that page and shows the second pupil there, row
    // 1, column kNote2.
    Redo();
    EXPECT_EQ(vogt->Kurse.Items(1)->Note2, 12);
    EXPECT_EQ(view->SchuelerMatrixFrame()->Schueler(), vogt);
    TNotaroGrid& marks = *view->SchuelerMatrixFrame()->LeistungenFrame()->Grid();
    EXPECT_EQ(marks.FocusedRecordIndex(), 1);
    EXPECT_EQ(marks.FocusedColumn(), kNote2);
    // GetValue gives the stored value, which DisplayText turns back into the mark text, "3" for ID
    // 12.
    EXPECT_EQ(marks.DisplayText(kNote2, marks.DataSource()->GetValue(1, kNote2)), QStringLiteral("3"));
}

// A mark typed in the subjects view comes back there, in its subject and row, after the teacher moved on to
// another subject; an edit made elsewhere (a remark) is shown by the pupils view.
TEST_F(UndoTypicalUse, AMarkOfTheSubjectsViewComesBackThere) {
    // F10 brings up the subjects view.
    Press(Qt::Key_F10);
    TFaecherView* view = Form->ViewAs<TFaecherView>();
    ASSERT_NE(view, nullptr);
    TFaecherFaecherMatrixFrame& faecher = *view->FaecherMatrixFrame();
    faecher.Grid()->SetFocusedRecordIndex(faecher.FaecherListe().Count() - 1); // Mathematik
    TFachLeistungenFrame& fach = *faecher.FachLeistungenFrame();
    TNotaroGrid& grid = *fach.Grid();
    ASSERT_EQ(fach.LeistungenCount(), 2);
    const int column = fach.ColumnOf(TFachLeistungenFrame::fNote2);
    grid.View()->setFocus();
    grid.SetFocusedRecordIndex(1);
    grid.SetFocusedColumn(column);
    // The course is taken before typing, so the later checks follow this course whichever row
    // shows it.
    TKurs* kurs = fach.Leistung(1).Kurs;
    Type(QStringLiteral("2-"));
    ASSERT_EQ(kurs->Note2, 11);

    // Moving to Deutsch and focusing the grid again means the undo must switch the subject back.
    faecher.Grid()->SetFocusedRecordIndex(0); // Deutsch
    grid.View()->setFocus();
    Undo();
    EXPECT_EQ(kurs->Note2, 10);
    EXPECT_EQ(Form->ViewAs<TFaecherView>(), view);
    // The subject is identified by the course ID, 101 for Mathematik in this data.
    EXPECT_EQ(faecher.FachID(), kurs->ID) << "Mathematik again";
    EXPECT_EQ(fach.Leistung(grid.FocusedRecordIndex()).Kurs, kurs);
    EXPECT_EQ(grid.FocusedColumn(), column);
    EXPECT_TRUE(NotaroDatei->Geaendert);
    Redo();
    EXPECT_EQ(kurs->Note2, 11);
    EXPECT_EQ(Form->ViewAs<TFaecherView>(), view);
}

TEST_F(UndoTypicalUse, AnUndoAfterASaveLeavesTheFileAndMarksTheDocumentChanged) {
    PupilMarks(1, kNote2);
    Type(QStringLiteral("2-"));
    // F2 saves the document, which clears the changed flag.
    Press(Qt::Key_F2);
    ASSERT_FALSE(NotaroDatei->Geaendert);
    // Snapshot of the saved file: after the undo it must be byte for byte the same, so the undo
    // only changes the document in memory.
    const std::vector<char> saved = Bytes(FileName);
    Undo();
    EXPECT_EQ(Weiss->Kurse.Items(1)->Note2, 10);
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_EQ(Bytes(FileName), saved);
    Redo();
    EXPECT_EQ(Weiss->Kurse.Items(1)->Note2, 11);
}

TEST_F(UndoTypicalUse, OpeningAnotherFileClearsTheHistory) {
    PupilMarks(1, kNote2);
    Type(QStringLiteral("2-"));
    Press(Qt::Key_F2);
    // The step is still there after the save, so the history does not end with a save.
    ASSERT_TRUE(Form->RueckgaengigCommand()->isEnabled());
    // The same data under another name, so only the file differs.
    const std::string other = WriteDataFile(File("Klasse 6b.ntz"), FillKlasse);
    Form->OpenFile(Q(other));
    ASSERT_EQ(NotaroDatei->Dateiname, other);
    EXPECT_FALSE(Form->RueckgaengigCommand()->isEnabled());
    EXPECT_EQ(UndoText(), QStringLiteral("&Rückgängig"));
    // F9 gives the keyboard to the pupils view so that Ctrl+Z has a focus widget; with an empty
    // history it must leave both the mark and the changed flag alone.
    Press(Qt::Key_F9);
    Undo();
    EXPECT_EQ(NotaroDatei->Schueler.Items(0)->Kurse.Items(1)->Note2, 10);
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

} // namespace
