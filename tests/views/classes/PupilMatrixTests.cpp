// The class–pupil matrix: the pupil shown for the focused row, navigation in the order shown, the page
// " Weitere Daten", export, and the details stored when the pupil, the class or the view goes.

#include "ClassesFixture.h"

#include "common/TempDir.h"
#include "grid/Export2Modul.h"
#include "grid/GridTreeView.h"
#include "ui/FileDialog.h"
#include "views/common/HeaderStrip.h"
#include "views/common/SchuelerLeistungenFrame.h"
#include "views/common/SchuelerSeitenFrame.h"
#include "views/common/SchuelerZeugnisdetailsFrame.h"

#include <QFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Class 5a (ID 1, Notentyp 0): Anna Vogt, Ben Adler (Gruppe 1), Cem Kuhn. Class 6b (ID 2, Notentyp 1): Dora
// Berg, Emil Zorn, Fritz Abel, as many pupils as 5a. Class 7c (ID 3) has none. Each pupil takes Deutsch and
// has 180 teaching days.
class PupilMatrix : public TClassesViewTest {
protected:
    // The pupils are added alternately for 5a and 6b, and their IDs do not follow the order they
    // are added in. The list for 5a must still show Anna, Ben, Cem in document order. Both classes
    // have three pupils, which the class-switch test needs.
    void SetUp() override {
        TClassesViewTest::SetUp();
        AddKlasse(1, "5a", 0);
        AddKlasse(2, "6b", 1);
        AddKlasse(3, "7c", 0);
        // There is one mark for each `Typ` 0, 1 and 2; a class of `Notentyp` 1 is expected to
        // offer only types 1 and 2.
        AddNote(10, "1", 0);
        AddNote(20, "sehr gut", 1);
        AddNote(30, "teilgenommen", 2);
        Anna = AddSchueler(1, "Anna", "Vogt", 1);
        Dora = AddSchueler(4, "Dora", "Berg", 2);
        Ben = AddSchueler(2, "Ben", "Adler", 1);
        Emil = AddSchueler(5, "Emil", "Zorn", 2);
        Cem = AddSchueler(3, "Cem", "Kuhn", 1);
        Fritz = AddSchueler(6, "Fritz", "Abel", 2);
        for (TSchueler* schueler : NotaroDatei->Schueler) {
            schueler->Gruppe = 0;
            schueler->Unterrichtstage = 180; // the counters can be edited
            AddKurs(*schueler, "Deutsch", 1);
        }
        // Ben is the only pupil in group 1. With `WeitereDatenGruppe1` off, the default fixture
        // offers further data to Anna and Cem but not to Ben.
        Ben->Gruppe = 1;
        NotaroDatei->WeitereDaten = true;
        NotaroDatei->WeitereDatenGruppe1 = false;
    }

    TNotaroGrid& List() { return *SchuelerMatrix().Grid(); }
    TSchuelerSeitenFrame& Seiten() { return *SchuelerMatrix().Seiten(); }
    THeaderStrip& Header() { return *SchuelerMatrix().Header(); }
    QString PupilHeader() { return Label(SchuelerMatrix(), "pnlSchuelerHeader"); }
    // `findChild` returns null if no spin box has that object name.
    QSpinBox* Spin(const char* name) { return SchuelerMatrix().findChild<QSpinBox*>(QString::fromLatin1(name)); }
    void Press(QToolButton* button) { button->click(); }

    // These point into the global document without owning the pupils; they stay valid until
    // `TearDown` frees the document.
    TSchueler* Anna = nullptr;
    TSchueler* Ben = nullptr;
    TSchueler* Cem = nullptr;
    TSchueler* Dora = nullptr;
    TSchueler* Emil = nullptr;
    TSchueler* Fritz = nullptr;
};

// The list is in document order, its birth-date column cannot be sorted and no group-by box is
// shown. Focusing row 2 must route Cem to the header label (Nachname first), the pages and the
// marks frame. The header strip shows the class name.
TEST_F(PupilMatrix, TheFocusedPupilIsShownOnTheRightWithNachnameFirst) {
    FocusKlasse(0);
    ASSERT_EQ(SchuelerMatrix().SchuelerListe(), (std::vector<TSchueler*>{Anna, Ben, Cem}));
    EXPECT_EQ(Label(SchuelerMatrix(), "lblSchueler"), QStringLiteral("Schüler in der Klasse"));
    EXPECT_EQ((QStringList{List().Column(0).Caption(), List().Column(1).Caption(), List().Column(2).Caption()}),
              (QStringList{"Nachname", "Vorname", "Geb.datum"}));
    EXPECT_FALSE(List().Column(2).Sortable());
    EXPECT_FALSE(List().GroupByBoxVisible());

    List().SetFocusedRecordIndex(2);
    EXPECT_EQ(SchuelerMatrix().Schueler(), Cem);
    EXPECT_EQ(PupilHeader(), QStringLiteral("Kuhn Cem"));
    EXPECT_EQ(Seiten().Schueler(), Cem);
    EXPECT_EQ(SchuelerMatrix().LeistungenFrame()->Schueler(), Cem);
    EXPECT_EQ(Header().Caption(), QStringLiteral("5a"));
    EXPECT_FALSE(NotaroDatei->Geaendert) << "looking changes nothing";
}

// The focused row index is kept when the class changes, so row 0 now holds Dora. Her class's
// `Notentyp` 1 limits the pick list of marks column 5 to types 1 and 2.
TEST_F(PupilMatrix, AnotherClassOfAsManyPupilsShowsItsFirstPupilWithItsMarks) {
    FocusKlasse(0);
    ASSERT_EQ(SchuelerMatrix().Schueler(), Anna);
    FocusKlasse(1);
    EXPECT_EQ(SchuelerMatrix().Schueler(), Dora) << "the same row of a list of the same length is another pupil";
    EXPECT_EQ(PupilHeader(), QStringLiteral("Berg Dora"));
    // Dora's class has the other Notentyp: the marks she may be given are those of type 1 and 2.
    const auto& items = SchuelerMatrix().LeistungenFrame()->Grid()->Column(5).PickItems();
    std::vector<std::string> texts;
    for (const TGridPickItem& item : items) {
        texts.push_back(item.Text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"sehr gut", "teilgenommen"}));
}

// Row 1 (Ben) is focused first, so the empty class must clear the pupil rather than keep Ben.
TEST_F(PupilMatrix, AClassWithoutPupilsShowsNobody) {
    FocusKlasse(0);
    List().SetFocusedRecordIndex(1);
    FocusKlasse(2);
    EXPECT_EQ(List().RecordCount(), 0);
    EXPECT_EQ(SchuelerMatrix().Schueler(), nullptr) << "not the pupil of the class before";
    EXPECT_EQ(PupilHeader(), QString());
    EXPECT_EQ(SchuelerMatrix().LeistungenFrame()->Grid()->RecordCount(), 0);
    EXPECT_EQ(Header().Caption(), QStringLiteral("7c"));
}

// Navigation: which pupil each button leads to, from a given row, with the list sorted by Vorname
// descending (Cem, Ben, Anna on screen) or as the document has it.
struct TNavigationCase {
    const char* Name;
    bool SortedByVorname;
    // `FocusedRecord` and `ExpectedRecord` are indexes into the document-order list, not screen
    // rows.
    int FocusedRecord; // -1: no row focused
    const char* Button;
    int ExpectedRecord;
    // Lets gtest print the case name.
    friend void PrintTo(const TNavigationCase& c, std::ostream* out) { *out << c.Name; }
};

class PupilMatrixNavigation : public PupilMatrix, public ::testing::WithParamInterface<TNavigationCase> {};

// Sorting column 1 (Vorname) descending puts the rows on screen as Cem (2), Ben (1), Anna (0). The
// buttons follow that screen order while the indexes stay in document order. So Next from 2 gives
// 1, First gives 2, Last gives 0, and Next from 0 stays at 0.
TEST_P(PupilMatrixNavigation, FollowsTheRowsAsShown) {
    const TNavigationCase& c = GetParam();
    FocusKlasse(0);
    if (c.SortedByVorname) {
        List().SetSortOrder(1, TGridSortOrder::Descending);
    }
    List().SetFocusedRecordIndex(c.FocusedRecord);
    // Checks that the start state took effect, including -1 clearing the focus.
    ASSERT_EQ(List().FocusedRecordIndex(), c.FocusedRecord);
    Press(Header().findChild<QToolButton*>(QString::fromLatin1(c.Button)));
    EXPECT_EQ(List().FocusedRecordIndex(), c.ExpectedRecord);
    if (c.ExpectedRecord >= 0) {
        EXPECT_EQ(SchuelerMatrix().Schueler(), SchuelerMatrix().SchuelerListe()[c.ExpectedRecord]);
    }
}

// Next or Prior on the last or first row keeps the row. With no row focused, both Next and Prior
// go to the first row.
INSTANTIATE_TEST_SUITE_P(Cases, PupilMatrixNavigation,
                         ::testing::Values(TNavigationCase{"NextFromFirst", false, 0, "btnNext", 1},
                                           TNavigationCase{"NextOnLastStays", false, 2, "btnNext", 2},
                                           TNavigationCase{"PriorOnFirstStays", false, 0, "btnPrior", 0},
                                           TNavigationCase{"Last", false, 0, "btnLast", 2},
                                           TNavigationCase{"First", false, 2, "btnFirst", 0},
                                           TNavigationCase{"NextWithoutFocusGoesToFirst", false, -1, "btnNext", 0},
                                           TNavigationCase{"PriorWithoutFocusGoesToFirst", false, -1, "btnPrior", 0},
                                           TNavigationCase{"SortedNextFollowsTheScreen", true, 2, "btnNext", 1},
                                           TNavigationCase{"SortedFirstIsTopRow", true, 0, "btnFirst", 2},
                                           TNavigationCase{"SortedLastIsBottomRow", true, 2, "btnLast", 0},
                                           TNavigationCase{"SortedNextOnBottomStays", true, 0, "btnNext", 0}),
                         [](const auto& param) { return std::string(param.param.Name); });

// Ben is focused before the switch, so each button must neither restore a row nor show a pupil.
TEST_F(PupilMatrix, InAnEmptyClassTheButtonsDoNothing) {
    FocusKlasse(0);
    List().SetFocusedRecordIndex(1);
    FocusKlasse(2);
    for (const char* name : {"btnFirst", "btnPrior", "btnNext", "btnLast"}) {
        Press(Header().findChild<QToolButton*>(QString::fromLatin1(name)));
        EXPECT_EQ(List().FocusedRecordIndex(), -1) << name;
        EXPECT_EQ(SchuelerMatrix().Schueler(), nullptr) << name;
    }
}

// Alt+End, Alt+Left, Alt+Right and Alt+Home move to the last, prior, next and first pupil. The
// window must be active for the key presses to reach the focused grid. The keys are tried both
// from the marks grid and from the list.
TEST_F(PupilMatrix, TheNavigationKeysWorkFromTheMarksAndTheList) {
    ShowActive();
    FocusKlasse(0);
    View().PageControl()->setCurrentWidget(View().SchuelerMatrix());
    SchuelerMatrix().LeistungenFrame()->Grid()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(SchuelerMatrix().Schueler(), Cem);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(SchuelerMatrix().Schueler(), Ben);
    List().setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(SchuelerMatrix().Schueler(), Cem) << "also from the list";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(SchuelerMatrix().Schueler(), Anna);
}

// " Weitere Daten": offered only with further data in the document, and for a pupil of group 1 only when the
// document has them for that group too.
struct TWeitereDatenCase {
    const char* Name;
    bool WeitereDaten;
    bool Gruppe1;
    // There is one flag per row of 5a, in row order.
    std::vector<bool> ShownFor; // Anna (0), Ben (1, Gruppe 1), Cem (2), in this order
    friend void PrintTo(const TWeitereDatenCase& c, std::ostream* out) { *out << c.Name; }
};

class PupilMatrixWeitereDaten : public PupilMatrix, public ::testing::WithParamInterface<TWeitereDatenCase> {};

TEST_P(PupilMatrixWeitereDaten, IsOfferedAsTheDocumentSays) {
    // The flags are set before the class is focused, so they are read when each pupil is shown.
    NotaroDatei->WeitereDaten = GetParam().WeitereDaten;
    NotaroDatei->WeitereDatenGruppe1 = GetParam().Gruppe1;
    FocusKlasse(0);
    std::vector<bool> shown;
    for (int record : {0, 1, 2}) {
        List().SetFocusedRecordIndex(record);
        shown.push_back(Seiten().WeitereDatenShown());
    }
    EXPECT_EQ(shown, GetParam().ShownFor);
}

INSTANTIATE_TEST_SUITE_P(Cases, PupilMatrixWeitereDaten,
                         ::testing::Values(TWeitereDatenCase{"NoFurtherData", false, true, {false, false, false}},
                                           TWeitereDatenCase{"NotForGroup1", true, false, {true, false, true}},
                                           TWeitereDatenCase{"AlsoForGroup1", true, true, {true, true, true}}),
                         [](const auto& param) { return std::string(param.param.Name); });

// Row 1 of 6b is Emil. The export button belongs beside the marks only, so it hides on the remarks
// page and shows again on the marks page. The dialog recorder answers with a path and filter 1,
// and ".html" is appended to the file name. A stub opener captures that file name instead of
// opening it and is removed afterwards. The file must hold Emil, Nachname first, and his course.
TEST_F(PupilMatrix, ExportOnlyBesideTheMarksAndItWritesTheMarksOfThePupilShown) {
    ShowActive();
    FocusKlasse(1);
    List().SetFocusedRecordIndex(1);
    QToolButton* export_ = Header().btnExcelExport;
    EXPECT_EQ(export_->text(), QStringLiteral("Export nach Excel..."));
    EXPECT_TRUE(export_->isVisibleTo(&SchuelerMatrix()));
    Seiten().PageControl()->setCurrentWidget(Seiten().Bemerkungen());
    EXPECT_FALSE(export_->isVisibleTo(&SchuelerMatrix()));
    Seiten().PageControl()->setCurrentWidget(Seiten().Leistungen());
    EXPECT_TRUE(export_->isVisibleTo(&SchuelerMatrix()));

    TempDir folder;
    TFileDialogRecorder dialogs;
    const QString target = QString::fromStdString(folder.File("leistungen"));
    dialogs.Answer(target, 1); // HTML
    QString opened;
    TExport2Modul::SetOpener([&opened](const QString& fileName) { opened = fileName; });
    export_->click();
    TExport2Modul::SetOpener({});
    ASSERT_EQ(opened, target + QStringLiteral(".html"));
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("Zorn Emil")));
    EXPECT_TRUE(html.contains(QStringLiteral("Deutsch")));
}

// Each spin box value is written to the shown pupil at once and marks the document changed. It
// stays stored when the pupil, the class or the view changes, and `WriteBackPending` must find it
// already stored.
TEST_F(PupilMatrix, DetailsAreStoredAsTheyAreEnteredWhateverComesNext) {
    FocusKlasse(0);
    Spin("edtFehltage")->setValue(170); // Anna shown
    ASSERT_EQ(Anna->Fehltage, 170) << "stored at once";
    EXPECT_TRUE(NotaroDatei->Geaendert);
    List().SetFocusedRecordIndex(2);
    EXPECT_EQ(Anna->Fehltage, 170) << "and kept when the next pupil is shown";

    Spin("edtFehltage")->setValue(171); // Cem shown
    FocusKlasse(1);
    EXPECT_EQ(Cem->Fehltage, 171) << "stored when another class brings another pupil";

    Spin("edtFehltage")->setValue(172); // Dora shown
    EXPECT_TRUE(View().WriteBackPending());
    EXPECT_EQ(Dora->Fehltage, 172) << "stored before the file is written";

    Spin("edtFehltage")->setValue(173);
    DestroyView();
    EXPECT_EQ(Dora->Fehltage, 173) << "stored when the view goes";
}

// The page starts with focus in the list. Tab goes to the marks grid and Shift+Tab comes back. A
// second Shift+Tab leaves the list without moving the focused row off Ben.
TEST_F(PupilMatrix, TabGoesFromTheListToTheMarksAndShiftTabBack) {
    ShowActive();
    FocusKlasse(0);
    View().PageControl()->setCurrentWidget(View().SchuelerMatrix());
    ASSERT_EQ(QApplication::focusWidget(), List().View()) << "the page starts in the list";
    List().SetFocusedRecordIndex(1);
    QTest::keyClick(List().View(), Qt::Key_Tab);
    TNotaroGrid& marks = *SchuelerMatrix().LeistungenFrame()->Grid();
    EXPECT_EQ(QApplication::focusWidget(), marks.View());
    QTest::keyClick(marks.View(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), List().View());
    QTest::keyClick(List().View(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(SchuelerMatrix().Grid()->isAncestorOf(QApplication::focusWidget())) << "on out of the list";
    EXPECT_EQ(SchuelerMatrix().Schueler(), Ben) << "without walking back through the rows";
}

// Ctrl+PageDown first turns the pupil's own pages, from the marks to the remarks, with focus
// moving into them. From the remarks, the next Ctrl+PageDown moves to the subjects matrix.
// Ctrl+PageUp returns to this matrix with focus in the list, then goes on to the selection page.
TEST_F(PupilMatrix, CtrlPageDownGoesThroughThePupilsPagesBetweenTheMatrices) {
    ShowActive();
    FocusKlasse(0);
    View().PageControl()->setCurrentWidget(View().SchuelerMatrix());
    SchuelerMatrix().LeistungenFrame()->Grid()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(View().PageControl()->currentWidget(), View().SchuelerMatrix());
    EXPECT_EQ(Seiten().PageControl()->currentWidget(), Seiten().Bemerkungen());
    EXPECT_TRUE(Seiten().isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(View().PageControl()->currentWidget(), View().FaecherMatrix());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(View().PageControl()->currentWidget(), View().SchuelerMatrix());
    EXPECT_EQ(QApplication::focusWidget(), List().View()) << "back on the page, in the list";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(View().PageControl()->currentWidget(), View().Auswahl());
}

// Unsorted marks are ordered by `Position` and then `Schwerpunkt`: Biologie (2a), Musik (2b),
// Englisch (10), Deutsch (11). Once the teacher sorts by name, that order is saved when the view
// is destroyed and is restored on the next build. The settings keys combine the view section, the
// grid name and the column name.
TEST_F(PupilMatrix, MarksComeByPositionAndSchwerpunktUntilTheTeacherSortsAndLayoutsAreKeptForTheMatrix) {
    for (const auto& [name, position, schwerpunkt] : std::vector<std::tuple<const char*, int, const char*>>{
             {"Englisch", 10, "a"}, {"Musik", 2, "b"}, {"Biologie", 2, "a"}}) {
        TKurs* kurs = AddKurs(*Anna, name, 7);
        kurs->Position = position;
        kurs->Schwerpunkt = Ansi(schwerpunkt);
    }
    // Deutsch was added in `SetUp` before the other courses, so it is item 0.
    Anna->Kurse.Items(0)->Position = 11; // Deutsch
    FocusKlasse(0);
    TNotaroGrid& marks = *SchuelerMatrix().LeistungenFrame()->Grid();
    EXPECT_EQ(Rows(marks), (QStringList{"Biologie", "Musik", "Englisch", "Deutsch"})) << "2a, 2b, 10, 11";

    marks.SetSortOrder(0, TGridSortOrder::Descending); // by name
    // Destroying the view saves the layout; `FocusKlasse` then builds a new view through `View()`.
    DestroyView();
    FocusKlasse(0);
    EXPECT_EQ(Rows(*SchuelerMatrix().LeistungenFrame()->Grid()),
              (QStringList{"Musik", "Englisch", "Deutsch", "Biologie"}))
        << "the teacher's sort comes back";
    DestroyView();
    // This is the same settings scope that `SetUp` cleared, so every key found here was written
    // during this test.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brenntal Software"),
                       QStringLiteral("Notaro 5"));
    EXPECT_TRUE(settings.contains(QStringLiteral("SchuelerInKlassen/grdLeistungenName.SortOrder")));
    EXPECT_TRUE(settings.contains(QStringLiteral("SchuelerInKlassen/grdSchuelerNachname.Width")));
    EXPECT_FALSE(settings.contains(QStringLiteral("SchuelerAuswahlfenster/grdLeistungenName.SortOrder")))
        << "the pupils view's marks keep their own layout";
    EXPECT_TRUE(settings.contains(QStringLiteral("KlassenAuswahlfenster/grdKlassenViewName.Width")));
    EXPECT_TRUE(settings.contains(QStringLiteral("FaecherKlasse/grdFaecherName.Width")));
}

} // namespace
