// The class–subject matrix: the subjects of the focused class, the marks of the focused subject for the
// class's pupils, navigation in the order shown, export, and what a mark typed into the grid stores.

#include "ClassesFixture.h"

#include "common/TempDir.h"
#include "grid/Export2Modul.h"
#include "grid/GridTreeView.h"
#include "ui/FileDialog.h"
#include "views/common/FachLeistungenFrame.h"
#include "views/common/FaecherListe.h"
#include "views/common/HeaderStrip.h"

#include <QFile>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Class 5a (ID 1, Notentyp 0): Vogt Anna, Adler Ben, Kuhn Cem. Class 6b (ID 2, Notentyp 1): Berg Dora. Class 7c
// (ID 3): Zorn Emil without courses. Anna takes "mathematik" (ID 4) and Deutsch (ID 1); Ben "Mathematik" with
// ID 9 and Deutsch; Cem Deutsch twice (ID 1, a second course of the same subject) and Sport (ID 3). Dora takes
// Deutsch (ID 1) and Chemie (ID 5).
class SubjectMatrix : public TClassesViewTest {
protected:
    // Pupils are added as Anna, Ben, Dora, Cem, so 6b's Dora sits between 5a's pupils in document
    // order. The catalogue holds "2" twice: ID 11 of Notentyp 0 and ID 20 of Notentyp 1. A typed
    // "2" therefore stores a different ID depending on the class of the row.
    void SetUp() override {
        TClassesViewTest::SetUp();
        AddKlasse(1, "5a", 0);
        AddKlasse(2, "6b", 1);
        AddKlasse(3, "7c", 0);
        AddNote(10, "1", 0);
        AddNote(11, "2", 0);
        AddNote(20, "2", 1);
        AddNote(30, "teilgenommen", 2);
        Anna = AddSchueler(1, "Anna", "Vogt", 1);
        Ben = AddSchueler(2, "Ben", "Adler", 1);
        Dora = AddSchueler(4, "Dora", "Berg", 2);
        Cem = AddSchueler(3, "Cem", "Kuhn", 1);
        Emil = AddSchueler(5, "Emil", "Zorn", 3);
        AddKurs(*Anna, "mathematik", 4);
        AddKurs(*Anna, "Deutsch", 1);
        AddKurs(*Ben, "Mathematik", 9);
        AddKurs(*Ben, "Deutsch", 1);
        AddKurs(*Cem, "Deutsch", 1);
        AddKurs(*Cem, "Sport", 3);
        // AddKurs returns the new course. This Merkmal is the text MarkRows appends to tell Cem's
        // two Deutsch rows apart. Cem's courses are, in order, Items(0) Deutsch, Items(1) Sport
        // and Items(2) the second Deutsch, which the typing tests index into.
        AddKurs(*Cem, "Deutsch", 1)->Merkmal = Ansi("zweiter Kurs");
        AddKurs(*Dora, "Deutsch", 1);
        AddKurs(*Dora, "Chemie", 5);
    }

    TNotaroGrid& List() { return *FaecherMatrix().Grid(); }
    THeaderStrip& Header() { return *FaecherMatrix().Header(); }
    // Focuses the subject of this name in the subject list.
    void FocusFach(const char* name) {
        // The index is the subject's position in FaecherListe, and it is used directly as the
        // grid's record index. An ASSERT here only leaves this helper: the calling test goes on
        // with the failure recorded.
        const int index = FaecherMatrix().FaecherListe().IndexOf(Ansi(name));
        ASSERT_GE(index, 0) << name;
        List().SetFocusedRecordIndex(index);
    }

    TSchueler* Anna = nullptr;
    TSchueler* Ben = nullptr;
    TSchueler* Cem = nullptr;
    TSchueler* Dora = nullptr;
    TSchueler* Emil = nullptr;
};

// 5a gathers Deutsch three times (one of them Cem's second course), mathematik and Mathematik, and
// Sport. Each name appears once regardless of case, so Ben's Mathematik folds into Anna's entry.
// The order ignores case, which puts mathematik between Deutsch and Sport.
TEST_F(SubjectMatrix, TheSubjectsOfTheClassOnceEachSortedWithTheFirstSpellingAndID) {
    FocusKlasse(0);
    EXPECT_EQ(Label(FaecherMatrix(), "lblFaecher"), QStringLiteral("Fächer in der Klasse"));
    ASSERT_EQ(List().ColumnCount(), 1);
    EXPECT_EQ(List().Column(0).Caption(), QStringLiteral("Name"));
    EXPECT_EQ(Rows(List()), (QStringList{"Deutsch", "mathematik", "Sport"}))
        << "Dora's Chemie is another class's; Ben's Mathematik is the same subject name in another case";
    // Items(1) is mathematik. Its ID is 4 from Anna's course, not the 9 of Ben's course under the
    // same name.
    EXPECT_EQ(FaecherMatrix().FaecherListe().Items(1).ID, 4) << "the ID of the first course met under the name";
    EXPECT_EQ(Header().Caption(), QStringLiteral("5a"));
    // Focusing a class and building its subject list must not mark the document as changed.
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

// Navigation over Deutsch, mathematik, Sport, sorted as the document's order or by name descending.
struct TNavigationCase {
    const char* Name;
    bool Descending;
    const char* Focused; // nullptr: no row focused
    const char* Button;
    const char* Expected;
    // PrintTo makes gtest print only the case name in failure output instead of the raw bytes of
    // the struct.
    friend void PrintTo(const TNavigationCase& c, std::ostream* out) { *out << c.Name; }
};

class SubjectMatrixNavigation : public SubjectMatrix, public ::testing::WithParamInterface<TNavigationCase> {};

TEST_P(SubjectMatrixNavigation, FollowsTheRowsAsShown) {
    const TNavigationCase& c = GetParam();
    FocusKlasse(0);
    if (c.Descending) {
        // Descending shows Sport, mathematik, Deutsch, while the record indices stay those of
        // FaecherListe. The buttons must therefore step through the view order, not the record
        // order.
        List().SetSortOrder(0, TGridSortOrder::Descending);
    }
    if (c.Focused != nullptr) {
        FocusFach(c.Focused);
    } else {
        // With no row focused, both Next and Prior are expected to land on the first row shown.
        List().SetFocusedRecordIndex(-1);
    }
    // The button is looked up by object name, so Button must match the objectName of a child of
    // the header.
    Header().findChild<QToolButton*>(QString::fromLatin1(c.Button))->click();
    const int record = List().FocusedRecordIndex();
    ASSERT_GE(record, 0);
    // The focused record is mapped back into FaecherListe. FachID has to follow the navigation as
    // well, so that the marks pane belongs to the subject the button reached.
    EXPECT_EQ(AnsiToUtf8(FaecherMatrix().FaecherListe().Items(record).Text.view()), c.Expected);
    EXPECT_EQ(FaecherMatrix().FachID(), FaecherMatrix().FaecherListe().Items(record).ID);
}

// The descending cases trace the reversed order Sport, mathematik, Deutsch. From Sport, Next gives
// mathematik. First gives Sport. From Deutsch, now at the bottom, Next stays on Deutsch.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubjectMatrixNavigation,
    ::testing::Values(TNavigationCase{"Next", false, "Deutsch", "btnNext", "mathematik"},
                      TNavigationCase{"NextOnLastStays", false, "Sport", "btnNext", "Sport"},
                      TNavigationCase{"PriorOnFirstStays", false, "Deutsch", "btnPrior", "Deutsch"},
                      TNavigationCase{"Last", false, "Deutsch", "btnLast", "Sport"},
                      TNavigationCase{"First", false, "Sport", "btnFirst", "Deutsch"},
                      TNavigationCase{"NextWithoutFocusGoesToFirst", false, nullptr, "btnNext", "Deutsch"},
                      TNavigationCase{"PriorWithoutFocusGoesToFirst", false, nullptr, "btnPrior", "Deutsch"},
                      TNavigationCase{"DescendingNext", true, "Sport", "btnNext", "mathematik"},
                      TNavigationCase{"DescendingFirst", true, "Deutsch", "btnFirst", "Sport"},
                      TNavigationCase{"DescendingNextOnBottomStays", true, "Deutsch", "btnNext", "Deutsch"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(SubjectMatrix, AClassWithoutCoursesShowsNoSubjectsAndTheButtonsDoNothing) {
    FocusKlasse(0);
    // Sport (ID 3) is focused first, so a FachID of 3 left over after the switch would show the
    // stale subject.
    FocusFach("Sport");
    FocusKlasse(2);
    EXPECT_EQ(List().RecordCount(), 0);
    EXPECT_EQ(FaecherMatrix().FachID(), -1) << "no subject, not the one shown before";
    EXPECT_EQ(FaecherMatrix().LeistungenGrid()->RecordCount(), 0);
    // On an empty list, every button leaves the focus at -1 rather than picking a record.
    for (const char* name : {"btnFirst", "btnPrior", "btnNext", "btnLast"}) {
        Header().findChild<QToolButton*>(QString::fromLatin1(name))->click();
        EXPECT_EQ(List().FocusedRecordIndex(), -1) << name;
    }
    EXPECT_EQ(Header().Caption(), QStringLiteral("7c"));
}

// The rows of the marks grid in the order shown: pupil's Nachname, and Merkmal where it tells two courses apart.
QStringList MarkRows(const TKlassenFaecherMatrixFrame& matrix) {
    QStringList rows;
    const TFachLeistungenFrame& frame = *matrix.FachLeistungenFrame();
    // WalkRows visits rows in view order. Each row's Record is translated back through the frame
    // into the pupil and course it was built from, so the result follows any sort the grid
    // applies.
    matrix.LeistungenGrid()->WalkRows([&](const TNotaroGrid::TViewRow& row) {
        const TSchuelerKurs& leistung = frame.Leistung(row.Record);
        QString text = QString::fromStdString(AnsiToUtf8(leistung.Schueler->Nachname.view()));
        if (!leistung.Kurs->Merkmal.view().empty()) {
            text += QStringLiteral(" (") + QString::fromStdString(AnsiToUtf8(leistung.Kurs->Merkmal.view())) + u')';
        }
        rows << text;
    });
    return rows;
}

struct TRowsCase {
    const char* Name;
    // Klasse is the row index in the class list, not the class ID: 0 is 5a and 1 is 6b.
    int Klasse;
    const char* Fach;
    QStringList Expected;
    friend void PrintTo(const TRowsCase& c, std::ostream* out) { *out << c.Name; }
};

class SubjectMatrixRows : public SubjectMatrix, public ::testing::WithParamInterface<TRowsCase> {};

// Rows are expected ascending by Nachname. Cem's two courses keep their added order: first the
// plain course, then the one with Merkmal.
TEST_P(SubjectMatrixRows, AreTheClasssCoursesOfTheSubjectsIDByNachname) {
    FocusKlasse(GetParam().Klasse);
    FocusFach(GetParam().Fach);
    EXPECT_EQ(MarkRows(FaecherMatrix()), GetParam().Expected);
    // The header panel above the marks shows the focused subject's name.
    EXPECT_EQ(Label(FaecherMatrix(), "pnlFachHeader"), QString::fromUtf8(GetParam().Fach));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubjectMatrixRows,
    ::testing::Values(
        // Cem takes Deutsch twice; Dora's Deutsch has the same ID but is another class's.
        TRowsCase{"APupilWithTwoCoursesOfTheSubjectHasTwoRows",
                  0,
                  "Deutsch",
                  {"Adler", "Kuhn", "Kuhn (zweiter Kurs)", "Vogt"}},
        // "Mathematik" of Ben has another ID than Anna's "mathematik", met first: only Anna's course belongs.
        TRowsCase{"ANameInOtherCaseWithAnotherIDIsNotTheSubject", 0, "mathematik", {"Vogt"}},
        TRowsCase{"OnlyThisClasssPupils", 1, "Deutsch", {"Berg"}}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(SubjectMatrix, TheHostsSettingsOfTheMarksGrid) {
    FocusKlasse(0);
    FocusFach("Deutsch");
    TFachLeistungenFrame& frame = *FaecherMatrix().FachLeistungenFrame();
    TNotaroGrid& marks = *FaecherMatrix().LeistungenGrid();
    EXPECT_TRUE(marks.EnterMovesToNextCell());
    EXPECT_FALSE(marks.GroupByBoxVisible());
    // These four columns are expected to be sortable in the matrix's marks grid. The mark column
    // checked below is not.
    for (auto feld : {TFachLeistungenFrame::fUnterrichtsart, TFachLeistungenFrame::fFachstatus,
                      TFachLeistungenFrame::fSchwerpunkt, TFachLeistungenFrame::fNachname}) {
        EXPECT_TRUE(marks.Column(frame.ColumnOf(feld)).Sortable()) << feld;
    }
    EXPECT_FALSE(marks.Column(frame.ColumnOf(TFachLeistungenFrame::fNote1)).Sortable());
    // Before the user sorts, the only sorted column is Nachname.
    EXPECT_EQ(marks.SortedColumns(), std::vector<int>{frame.ColumnOf(TFachLeistungenFrame::fNachname)});

    // Descending by Nachname still keeps Kuhn before Kuhn (zweiter Kurs), because rows with equal
    // keys keep their added order.
    marks.SetSortOrder(frame.ColumnOf(TFachLeistungenFrame::fNachname), TGridSortOrder::Descending);
    EXPECT_EQ(MarkRows(FaecherMatrix()), (QStringList{"Vogt", "Kuhn", "Kuhn (zweiter Kurs)", "Adler"}));
    // The view is destroyed and rebuilt. The descending sort chosen above must survive into the
    // new grid.
    DestroyView();
    FocusKlasse(0);
    FocusFach("Deutsch");
    EXPECT_EQ(MarkRows(FaecherMatrix()), (QStringList{"Vogt", "Kuhn", "Kuhn (zweiter Kurs)", "Adler"}))
        << "the teacher's sort is kept";
}

TEST_F(SubjectMatrix, MarksTypedDownAColumnGoIntoEachRowsCourseForItsClass) {
    ShowActive();
    View().PageControl()->setCurrentWidget(View().FaecherMatrix());
    TNotaroGrid& marks = *FaecherMatrix().LeistungenGrid();
    const int note1 = FaecherMatrix().FachLeistungenFrame()->ColumnOf(TFachLeistungenFrame::fNote1);
    // Each key goes to whichever widget has focus at that moment, because the first key can open
    // an editor that takes focus. Down then leaves the cell and moves to the next row, which
    // stores the typed mark.
    const auto type = [&](const char* text) {
        QWidget* focused = QApplication::focusWidget();
        for (const char c : std::string_view(text)) {
            QTest::keyClick(focused, c);
            focused = QApplication::focusWidget();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    };

    // 6b's Deutsch: Dora's class has Notentyp 1, so "2" is the mark of that type.
    FocusKlasse(1);
    FocusFach("Deutsch");
    // 6b has one Deutsch row, Dora's, so record 0 is hers.
    marks.SetFocusedRecordIndex(0);
    marks.SetFocusedColumn(note1);
    marks.setFocus();
    type("2");
    // In a Notentyp 1 class, "2" resolves to ID 20, not the Notentyp 0 ID 11.
    EXPECT_EQ(Dora->Kurse.Items(0)->Note1, 20);

    // 5a's Deutsch: Adler, Kuhn, Kuhn's second course, Vogt.
    FocusKlasse(0);
    FocusFach("Deutsch");
    marks.FocusFirstRecord();
    marks.SetFocusedColumn(note1);
    marks.setFocus();
    // Down the rows Adler, Kuhn, Kuhn (zweiter Kurs), Vogt, the marks 1, 2, 1, 2 become the IDs
    // 10, 11, 10, 11.
    for (const char* mark : {"1", "2", "1", "2"}) {
        type(mark);
    }
    // Ben's Deutsch is Items(1) because his Mathematik was added first. Anna's Deutsch is Items(1)
    // for the same reason.
    EXPECT_EQ(Ben->Kurse.Items(1)->Note1, 10);
    EXPECT_EQ(Cem->Kurse.Items(0)->Note1, 11);
    EXPECT_EQ(Cem->Kurse.Items(2)->Note1, 10) << "the second course of the subject has a row of its own";
    EXPECT_EQ(Anna->Kurse.Items(1)->Note1, 11);
    EXPECT_TRUE(NotaroDatei->Geaendert);
    // No message box was shown, so every typed text was accepted as a mark.
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(SubjectMatrix, TabGoesFromTheListToTheMarksAndShiftTabBack) {
    ShowActive();
    FocusKlasse(0);
    View().PageControl()->setCurrentWidget(View().FaecherMatrix());
    // Switching to the subject matrix page puts focus into the subject list.
    ASSERT_EQ(QApplication::focusWidget(), List().View()) << "the page starts in the list";
    QTest::keyClick(List().View(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), FaecherMatrix().LeistungenGrid()->View());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), List().View());
}

TEST_F(SubjectMatrix, ExportWritesTheMarksOfTheSubjectShown) {
    FocusKlasse(0);
    FocusFach("Sport");
    EXPECT_TRUE(Header().btnExcelExport->isVisibleTo(&FaecherMatrix()));
    TempDir folder;
    TFileDialogRecorder dialogs;
    const QString target = QString::fromStdString(folder.File("sport"));
    // The recorder answers the file dialog with this path and filter index 1, which the export
    // treats as HTML and writes with ".html" appended.
    dialogs.Answer(target, 1); // HTML
    QString opened;
    // The opener is replaced so the written file name is captured instead of being opened. It is
    // reset after the click because the lambda refers to a local variable.
    TExport2Modul::SetOpener([&opened](const QString& fileName) { opened = fileName; });
    Header().btnExcelExport->click();
    TExport2Modul::SetOpener({});
    ASSERT_EQ(opened, target + QStringLiteral(".html"));
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("Kuhn")));
    // Only Cem takes Sport in 5a, so Adler must not appear in the exported marks.
    EXPECT_FALSE(html.contains(QStringLiteral("Adler"))) << "Ben takes no Sport";
}

TEST_F(SubjectMatrix, AnOpenEditIsStoredBeforeTheFileIsWrittenAndWhenTheViewGoes) {
    ShowActive();
    View().PageControl()->setCurrentWidget(View().FaecherMatrix());
    FocusKlasse(0);
    FocusFach("Sport");
    TNotaroGrid& marks = *FaecherMatrix().LeistungenGrid();
    // Sport has Cem's course Items(1) as its only row, and the edit goes into its Note3.
    marks.SetFocusedColumn(FaecherMatrix().FachLeistungenFrame()->ColumnOf(TFachLeistungenFrame::fNote3));
    marks.setFocus();
    // A single key only fills the editor. The course keeps Note3 0 until something writes the
    // editor back.
    QTest::keyClick(marks.View(), '2');
    ASSERT_EQ(Cem->Kurse.Items(1)->Note3, 0) << "still in the editor";
    // WriteBackPending commits the open editor. "2" in a Notentyp 0 class stores ID 11.
    View().WriteBackPending();
    EXPECT_EQ(Cem->Kurse.Items(1)->Note3, 11);

    // Right moves to Note4 and '1' opens a new edit there. Destroying the view must store it as ID
    // 10.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), '1');
    DestroyView();
    EXPECT_EQ(Cem->Kurse.Items(1)->Note4, 10);
}

// 8d is added after the others, so it is row 3 of the class list. Like 6b, it has two subjects
// with Chemie first.
TEST_F(SubjectMatrix, AnotherClassWithAsManySubjectsShowsTheMarksOfItsFirstSubject) {
    AddKlasse(4, "8d", 0);
    TSchueler* gerd = AddSchueler(6, "Gerd", "Haas", 4);
    AddKurs(*gerd, "Chemie", 5);
    AddKurs(*gerd, "Sport", 3);
    FocusKlasse(1); // 6b: Chemie, Deutsch
    ASSERT_EQ(MarkRows(FaecherMatrix()), QStringList{"Berg"});
    // The subject list keeps its length and its first row, so the marks must be reloaded because
    // the class changed, not because the list did.
    FocusKlasse(3); // 8d: Chemie, Sport, the same first row of a list as long
    EXPECT_EQ(MarkRows(FaecherMatrix()), QStringList{"Haas"});
    EXPECT_EQ(Label(FaecherMatrix(), "pnlFachHeader"), QStringLiteral("Chemie"));
}

} // namespace
