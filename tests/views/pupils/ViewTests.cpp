// The pupils view with its selection list, and the report-card data of one pupil: pages, header, navigation,
// the page " Weitere Daten", export, and what is stored when the pupil changes or the view goes.

#include "views/common/PupilsFixture.h"

#include "grid/Export2Modul.h"
#include "grid/GridProxyModel.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "ui/FileDialog.h"
#include "views/common/SchuelerBemerkungenFrame.h"
#include "views/common/SchuelerLeistungenFrame.h"
#include "views/common/SchuelerZeugnisdetailsFrame.h"
#include "views/pupils/SchuelerAuswahlFrame.h"
#include "views/pupils/SchuelerDataSource.h"
#include "views/pupils/SchuelerView.h"
#include "views/pupils/SchuelerZeugnisdatenFrame.h"

#include "common/TempDir.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <fstream>
#include <iterator>

namespace {

// Four pupils in two classes, in document order: Anna Vogt (5a), Ben Adler (6b, Gruppe 1), Cem Kuhn (5a),
// Dora Berg (6b). Each has a course "Deutsch"; Cem and Dora also "Mathematik" before it.
class TViewTest : public TPupilsTest {
protected:
    void SetUp() override {
        // Two marks and four pupils with courses. WeitereDaten on and WeitereDatenGruppe1 off
        // offer the " Weitere Daten" page to every pupil except Ben, whose Gruppe is 1.
        TPupilsTest::SetUp();
        AddKlasse(1, "5a");
        AddKlasse(2, "6b");
        AddNote(10, "1");
        AddNote(11, "2");
        Anna = AddSchueler(1, "Anna", "Vogt", 1);
        Ben = AddSchueler(2, "Ben", "Adler", 2);
        Ben->Gruppe = 1;
        Cem = AddSchueler(3, "Cem", "Kuhn", 1);
        Dora = AddSchueler(4, "Dora", "Berg", 2);
        // Set explicitly to 0 so that only Ben counts as Gruppe 1.
        Anna->Gruppe = Cem->Gruppe = Dora->Gruppe = 0;
        AddKurs(*Anna, "Deutsch");
        AddKurs(*Ben, "Deutsch");
        // Mathematik is added before Deutsch for Cem and Dora, so Deutsch is their record 1 but
        // Anna's record 0.
        AddKurs(*Cem, "Mathematik");
        AddKurs(*Cem, "Deutsch");
        AddKurs(*Dora, "Mathematik");
        AddKurs(*Dora, "Deutsch");
        NotaroDatei->WeitereDaten = true;
        NotaroDatei->WeitereDatenGruppe1 = false;
    }

    // The view as the main window builds it, in a window of its own.
    TSchuelerView& View() {
        // Built on first use, so a test can change or recreate the document before the view binds
        // to it.
        if (!FView) {
            FView = std::make_unique<TSchuelerView>(nullptr);
            FView->resize(900, 600);
        }
        return *FView;
    }
    void ShowActive() {
        View().show();
        View().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
    }
    // Destroying the view is how tests trigger what it stores when it goes.
    void DestroyView() { FView.reset(); }
    void TearDown() override {
        // The view goes before the base fixture tears down.
        FView.reset();
        TPupilsTest::TearDown();
    }

    TSchuelerZeugnisdatenFrame& Frame() { return *View().ZeugnisdatenFrame(); }
    TNotaroGrid& List() { return *View().AuswahlFrame()->Grid(); }
    QToolButton* Tool(const char* name) { return Frame().findChild<QToolButton*>(QString::fromLatin1(name)); }
    QString Header() { return Frame().findChild<QLabel*>(QStringLiteral("lblHeader"))->text(); }
    QSpinBox* Counter(const char* name) { return Frame().findChild<QSpinBox*>(QString::fromLatin1(name)); }
    // Clicks the row of `record` in the list and double-clicks it, as the mouse would.
    void DoubleClickRow(int record) {
        TGridTreeView* tree = List().View();
        // IndexOfRecord maps a record of the source to its current row in the view, so the click
        // hits that pupil whatever the sort order.
        const QModelIndex index = List().ViewModel()->IndexOfRecord(record, 0);
        ASSERT_TRUE(index.isValid());
        tree->scrollTo(index);
        const QPoint at = tree->visualRect(index).center();
        // The single click makes the row current; the double click then opens it.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }

    TSchueler* Anna = nullptr;
    TSchueler* Ben = nullptr;
    TSchueler* Cem = nullptr;
    TSchueler* Dora = nullptr;

private:
    std::unique_ptr<TSchuelerView> FView;
};

class PupilsView : public TViewTest {};

TEST_F(PupilsView, PagesAndCaptionsAndTheFirstPupilShown) {
    // Checks the outer and inner pages and their captions. It also checks that binding the list
    // focuses its first record, which shows Anna without setting Geaendert.
    TSchuelerView& view = View();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Schüler"));
    QTabWidget* pages = view.PageControl();
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral(" Auswahl "));
    EXPECT_EQ(pages->tabText(1), QStringLiteral(" Zeugnisdaten "));
    EXPECT_EQ(pages->currentWidget(), view.Auswahl());
    EXPECT_EQ(List().RecordCount(), 4);

    QTabWidget* inner = Frame().PageControl();
    ASSERT_EQ(inner->count(), 2);
    EXPECT_EQ(inner->tabText(0), QStringLiteral(" Leistungen "));
    EXPECT_EQ(inner->tabText(1), QStringLiteral(" Weitere Daten"));
    EXPECT_EQ(inner->currentWidget(), Frame().Leistungen());
    EXPECT_EQ(Tool("btnExcelExport")->text(), QStringLiteral("Export nach Excel..."));
    // 201 is the width the details column is given.
    EXPECT_EQ(Frame().ZeugnisdetailsFrame()->width(), 201);

    // The list focuses its first row when it is bound, and the report card follows it.
    EXPECT_EQ(Frame().Schueler(), Anna);
    EXPECT_EQ(Header(), QStringLiteral("Anna Vogt"));
    EXPECT_FALSE(NotaroDatei->Geaendert) << "looking changes nothing";
}

TEST_F(PupilsView, FocusInTheListShowsThePupilAndDoubleClickOpensTheReportCard) {
    TSchuelerView& view = View();
    // Focus set from code shows the pupil but stays on the list page; the mouse double click below
    // also switches pages and moves focus to the marks grid.
    List().SetFocusedRecordIndex(2);
    EXPECT_EQ(Frame().Schueler(), Cem);
    EXPECT_EQ(view.PageControl()->currentWidget(), view.Auswahl()) << "focus alone stays on the list";

    ShowActive();
    List().SetSortOrder(TSchuelerDataSource::spNachname, TGridSortOrder::Ascending); // Adler, Berg, Kuhn, Vogt
    // Record 3 is Dora, the fourth pupil added, although the sort by surname puts her in the
    // second row.
    DoubleClickRow(3);
    EXPECT_EQ(Frame().Schueler(), Dora) << "the pupil of the row, not of the row's place in the file";
    EXPECT_EQ(Header(), QStringLiteral("Dora Berg"));
    EXPECT_EQ(view.PageControl()->currentWidget(), view.Zeugnisdaten());
    EXPECT_EQ(QApplication::focusWidget(), Frame().LeistungenFrame()->Grid()->View()) << "ready to type marks";
}

TEST_F(PupilsView, EnterInTheListOpensTheReportCardAndEscapeGoesBack) {
    ShowActive();
    List().setFocus();
    List().SetFocusedRecordIndex(1);
    // Return on the focused row opens Ben's report card; Alt+Right moves to Cem; Escape returns to
    // the list, which now focuses Cem's record 2 and takes keyboard focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(View().PageControl()->currentWidget(), View().Zeugnisdaten());
    EXPECT_EQ(Frame().Schueler(), Ben);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Frame().Schueler(), Cem);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(View().PageControl()->currentWidget(), View().Auswahl());
    EXPECT_EQ(List().FocusedRecordIndex(), 2) << "the list caught up with Cem";
    EXPECT_EQ(QApplication::focusWidget(), List().View());
}

TEST_F(PupilsView, DoubleClickOnAGroupRowOnlyOpensTheGroup) {
    ShowActive();
    List().GroupBy(TSchuelerDataSource::spKlasse);
    List().CollapseAll();
    TGridTreeView* tree = List().View();
    const QModelIndex group = List().ViewModel()->index(0, 0);
    const QPoint at = tree->visualRect(group).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    // A double click on a class group row leaves the list page current.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(View().PageControl()->currentWidget(), View().Auswahl());
}

TEST_F(PupilsView, AnEmptyDocumentOpensAnEmptyReportCard) {
    // After the document is recreated empty, a double click on the empty list still opens
    // Zeugnisdaten, but with no pupil and an empty header.
    FreeNotaroDatei();
    CreateNotaroDatei();
    ShowActive();
    EXPECT_EQ(List().RecordCount(), 0);
    const QPoint below = List().View()->viewport()->rect().center();
    QTest::mouseDClick(List().View()->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(View().PageControl()->currentWidget(), View().Zeugnisdaten());
    EXPECT_EQ(Frame().Schueler(), nullptr);
    EXPECT_EQ(Header(), QString());
    for (const char* button : {"btnFirst", "btnPrior", "btnNext", "btnLast"}) {
        Tool(button)->click();
        EXPECT_EQ(Frame().Schueler(), nullptr) << button;
    }
    View().PageControl()->setCurrentWidget(View().Auswahl());
    // With no pupils, the list has no focused record.
    EXPECT_EQ(List().FocusedRecordIndex(), -1);
}

TEST_F(PupilsView, TheListCatchesUpOnPageChangesAlsoInsideACollapsedGroup) {
    // With the groups collapsed, returning to the list after btnLast focuses Dora's record 3 and
    // expands her group; that focus change hands Dora to the frame once more.
    List().GroupBy(TSchuelerDataSource::spKlasse);
    List().CollapseAll();
    View().PageControl()->setCurrentWidget(View().Zeugnisdaten());
    Frame().SetSchueler(Anna);
    Tool("btnLast")->click();
    ASSERT_EQ(Frame().Schueler(), Dora);
    View().PageControl()->setCurrentWidget(View().Auswahl());
    EXPECT_EQ(List().FocusedRecordIndex(), 3);
    const QModelIndex row = List().View()->currentIndex();
    EXPECT_TRUE(List().View()->isExpanded(row.parent()));
    EXPECT_EQ(Frame().Schueler(), Dora) << "the list's focus event hands over the same pupil";

    // And the other way round, for a pupil picked in the list.
    List().SetFocusedRecordIndex(1);
    View().PageControl()->setCurrentWidget(View().Zeugnisdaten());
    EXPECT_EQ(Frame().Schueler(), Ben);
}

TEST_F(PupilsView, DetailsAreStoredWhenThePupilChangesBeforeSavingAndWhenTheViewGoes) {
    View().PageControl()->setCurrentWidget(View().Zeugnisdaten());
    Frame().PageControl()->setCurrentWidget(Frame().Bemerkungen());
    ASSERT_EQ(Frame().Schueler(), Anna);
    // Anna starts at -1, which disables the counters.
    ASSERT_EQ(Anna->Unterrichtstage, -1) << "a pupil without teaching days has no absences to enter";
    ASSERT_FALSE(Counter("edtFehltage")->isEnabled());
    Anna->Unterrichtstage = Ben->Unterrichtstage = 180;
    // Switching away and back makes the frame read the new Unterrichtstage, which enables the
    // counters.
    Frame().SetSchueler(Ben);
    Frame().SetSchueler(Anna);
    ASSERT_TRUE(Counter("edtFehltage")->isEnabled());

    // setValue alone writes into Anna at once and sets Geaendert, while the view still reports a
    // write-back pending.
    Counter("edtFehltage")->setValue(4);
    EXPECT_TRUE(NotaroDatei->Geaendert);
    EXPECT_EQ(Anna->Fehltage, 4) << "stored as it is entered, not only when written back";
    EXPECT_TRUE(View().WriteBackPending());
    EXPECT_EQ(Anna->Fehltage, 4);

    Counter("edtFehltage")->setValue(5);
    // btnNext stores Anna's latest value, 5, before showing Ben.
    Tool("btnNext")->click();
    EXPECT_EQ(Anna->Fehltage, 5) << "moving on stores the pupil left";
    ASSERT_EQ(Frame().Schueler(), Ben);

    Counter("edtFehlstunden")->setValue(7);
    // Destroying the view writes Ben's pending Fehlstunden.
    DestroyView();
    EXPECT_EQ(Ben->Fehlstunden, 7) << "the view going stores the pending details";
}

TEST_F(PupilsView, LayoutsAreKeptWhenTheViewGoes) {
    // Each grid's widths go to its own storage section when the view is destroyed: the list to
    // SchuelerAuswahlfenster, the remarks to SchuelerBemerkungen.
    List().Column(TSchuelerDataSource::spVorname).SetWidth(123);
    Frame().BemerkungenFrame()->Grid()->Column(2).SetWidth(277);
    DestroyView();
    EXPECT_EQ(
        Storage->ReadValue(QStringLiteral("SchuelerAuswahlfenster"), QStringLiteral("grdSchuelerViewVorname.Width")),
        123);
    EXPECT_EQ(Storage->ReadValue(QStringLiteral("SchuelerBemerkungen"), QStringLiteral("grdBemerkungenText.Width")),
              277);
}

// --- The report-card data frame ----------------------------------------------------------------------------

class PupilsReportCard : public TViewTest {};

// One button press on a fresh frame: keep the first Pupils pupils, show the pupil at index Shown,
// press Button and expect the pupil at index Expected.
struct TNavigationCase {
    const char* Name;
    int Pupils; // how many of Anna, Ben, Cem, Dora stay in the document
    int Shown;  // index of the pupil shown first, -1 for none
    const char* Button;
    int Expected; // index shown afterwards, -1 for none
};

// Lets gtest name a failing case by its Name.
void PrintTo(const TNavigationCase& test, std::ostream* out) {
    *out << test.Name;
}

class PupilsNavigation : public TViewTest, public ::testing::WithParamInterface<TNavigationCase> {};

TEST_P(PupilsNavigation, ButtonsMoveThroughTheDocumentsPupils) {
    const TNavigationCase& test = GetParam();
    // Deleting from the end keeps Anna, Ben, Cem and Dora at indices 0 to 3 for those that remain.
    while (NotaroDatei->Schueler.Count() > test.Pupils) {
        NotaroDatei->Schueler.Delete(NotaroDatei->Schueler.Count() - 1);
    }
    // A frame of its own, outside the view, so no list focus takes part.
    TSchuelerZeugnisdatenFrame frame(nullptr);
    frame.Init();
    if (test.Shown >= 0) {
        frame.SetSchueler(NotaroDatei->Schueler.Items(test.Shown));
    }
    frame.findChild<QToolButton*>(QString::fromLatin1(test.Button))->click();
    EXPECT_EQ(frame.Schueler(), test.Expected >= 0 ? NotaroDatei->Schueler.Items(test.Expected) : nullptr);
    frame.Done();
}

// On the first pupil Prior stays put and on the last Next does; with nothing shown Next picks the
// first and Prior picks nothing; in an empty document no button shows anyone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PupilsNavigation,
    ::testing::Values(
        TNavigationCase{"EmptyFirst", 0, -1, "btnFirst", -1}, TNavigationCase{"EmptyPrior", 0, -1, "btnPrior", -1},
        TNavigationCase{"EmptyNext", 0, -1, "btnNext", -1}, TNavigationCase{"EmptyLast", 0, -1, "btnLast", -1},
        TNavigationCase{"NoneShownNextIsTheFirst", 4, -1, "btnNext", 0},
        TNavigationCase{"NoneShownPriorDoesNothing", 4, -1, "btnPrior", -1},
        TNavigationCase{"First", 4, 2, "btnFirst", 0}, TNavigationCase{"Last", 4, 1, "btnLast", 3},
        TNavigationCase{"Prior", 4, 2, "btnPrior", 1}, TNavigationCase{"Next", 4, 2, "btnNext", 3},
        TNavigationCase{"PriorOnTheFirst", 4, 0, "btnPrior", 0}, TNavigationCase{"NextOnTheLast", 4, 3, "btnNext", 3},
        TNavigationCase{"NextOnTheOnlyOne", 1, 0, "btnNext", 0}),
    [](const ::testing::TestParamInfo<TNavigationCase>& testCase) { return std::string(testCase.param.Name); });

TEST_F(PupilsReportCard, NextFollowsTheDocumentNotTheSortedList) {
    // Sorted by surname, Ben is the top row, but Next goes to Cem, the next pupil in document
    // order.
    List().SetSortOrder(TSchuelerDataSource::spNachname, TGridSortOrder::Ascending); // Adler, Berg, Kuhn, Vogt
    List().SetFocusedRecordIndex(1);                                                 // Ben Adler, on top
    ASSERT_EQ(Frame().Schueler(), Ben);
    Tool("btnNext")->click();
    EXPECT_EQ(Frame().Schueler(), Cem) << "Berg would be next on screen";
}

TEST_F(PupilsReportCard, SetSchuelerHandsThePupilToAllThreeFramesAndNamesIt) {
    TSchuelerZeugnisdatenFrame& frame = Frame();
    // One call hands Cem to the marks, remarks and details frames and puts his name in the header
    // and in the marks grid's title.
    frame.SetSchueler(Cem);
    EXPECT_EQ(frame.LeistungenFrame()->Schueler(), Cem);
    EXPECT_EQ(frame.LeistungenFrame()->Grid()->RecordCount(), 2);
    EXPECT_EQ(frame.BemerkungenFrame()->Schueler(), Cem);
    EXPECT_EQ(frame.ZeugnisdetailsFrame()->Schueler(), Cem);
    EXPECT_EQ(Header(), QStringLiteral("Cem Kuhn"));
    EXPECT_EQ(frame.LeistungenFrame()->Grid()->windowTitle(), QStringLiteral("Leistungen – Cem Kuhn"));
}

TEST_F(PupilsReportCard, TheCursorStaysOnTheSameCourseFromPupilToPupil) {
    // The marks grid keeps the focused record index and column from pupil to pupil; for Cem and
    // Dora record 1 is Deutsch.
    TNotaroGrid& marks = *Frame().LeistungenFrame()->Grid();
    Frame().SetSchueler(Cem);
    marks.SetFocusedRecordIndex(1); // Deutsch
    const int column = marks.FocusedColumn();
    Tool("btnNext")->click();
    EXPECT_EQ(Frame().Schueler(), Dora);
    EXPECT_EQ(marks.FocusedRecordIndex(), 1) << "Dora's Deutsch";
    EXPECT_EQ(marks.FocusedColumn(), column);
    Tool("btnFirst")->click();
    EXPECT_EQ(marks.FocusedRecordIndex(), 0) << "Anna's Deutsch is her first course";
}

struct TWeitereDatenCase {
    const char* Name;
    bool WeitereDaten;
    bool WeitereDatenGruppe1;
    // One entry each for Anna, Ben and Cem, whose Gruppe values are 0, 1 and 0.
    std::vector<bool> ShownForAnnaBenCem; // Gruppe 0, 1, 0
};

void PrintTo(const TWeitereDatenCase& test, std::ostream* out) {
    *out << test.Name;
}

class PupilsWeitereDaten : public TViewTest, public ::testing::WithParamInterface<TWeitereDatenCase> {};

TEST_P(PupilsWeitereDaten, ThePageIsOfferedAsTheDocumentAndThePupilsGroupSay) {
    // Before any pupil, only WeitereDaten decides whether the page is shown; for Ben's Gruppe 1 it
    // also needs WeitereDatenGruppe1.
    const TWeitereDatenCase& test = GetParam();
    NotaroDatei->WeitereDaten = test.WeitereDaten;
    NotaroDatei->WeitereDatenGruppe1 = test.WeitereDatenGruppe1;
    TSchuelerZeugnisdatenFrame frame(nullptr);
    frame.Init();
    EXPECT_EQ(frame.WeitereDatenShown(), test.WeitereDaten) << "before any pupil";
    std::vector<bool> shown;
    for (TSchueler* schueler : {Anna, Ben, Cem}) {
        frame.SetSchueler(schueler);
        shown.push_back(frame.WeitereDatenShown());
    }
    EXPECT_EQ(shown, test.ShownForAnnaBenCem);
    frame.Done();
}

// The page is shown only with WeitereDaten set, and for Ben only when WeitereDatenGruppe1 is set
// as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, PupilsWeitereDaten,
    ::testing::Values(TWeitereDatenCase{"NeverWithoutWeitereDaten", false, true, {false, false, false}},
                      TWeitereDatenCase{"NeverWithoutEitherFlag", false, false, {false, false, false}},
                      TWeitereDatenCase{"NotForGruppe1", true, false, {true, false, true}},
                      TWeitereDatenCase{"AlsoForGruppe1", true, true, {true, true, true}}),
    [](const ::testing::TestParamInfo<TWeitereDatenCase>& testCase) { return std::string(testCase.param.Name); });

TEST_F(PupilsReportCard, ExportButtonOnlyBesideTheMarksAndTheMarksWhenTheDetailsPageGoes) {
    // The export button is visible only while the marks page is current. When the page returned by
    // Bemerkungen() disappears for Ben, the frame falls back to the marks page and the button
    // returns.
    ShowActive();
    Frame().SetSchueler(Anna);
    QToolButton* export_ = Tool("btnExcelExport");
    EXPECT_TRUE(export_->isVisibleTo(&Frame()));
    Frame().PageControl()->setCurrentWidget(Frame().Bemerkungen());
    EXPECT_FALSE(export_->isVisibleTo(&Frame()));
    Frame().SetSchueler(Ben); // Gruppe 1: the page goes while it is the active one
    EXPECT_FALSE(Frame().WeitereDatenShown());
    EXPECT_EQ(Frame().PageControl()->currentWidget(), Frame().Leistungen());
    EXPECT_TRUE(export_->isVisibleTo(&Frame()));
}

TEST_F(PupilsReportCard, KeysSwitchPagesAndPupils) {
    ShowActive();
    View().PageControl()->setCurrentWidget(View().Zeugnisdaten());
    ASSERT_EQ(Frame().Schueler(), Anna);
    // Ctrl+PageDown and Ctrl+PageUp switch the inner pages and move keyboard focus into the page
    // now shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Frame().PageControl()->currentWidget(), Frame().Bemerkungen());
    EXPECT_TRUE(Frame().Bemerkungen()->isAncestorOf(QApplication::focusWidget())) << "the page takes the keyboard";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Frame().PageControl()->currentWidget(), Frame().Leistungen());
    EXPECT_EQ(QApplication::focusWidget(), Frame().LeistungenFrame()->Grid()->View());

    // Each step starts from the pupil the step before it reached: End gives Dora, Left goes from
    // Dora to Cem, Home gives Anna, and Right goes from Anna to Ben.
    const std::vector<std::pair<Qt::Key, TSchueler*>> steps = {
        {Qt::Key_End, Dora}, {Qt::Key_Left, Cem}, {Qt::Key_Home, Anna}, {Qt::Key_Right, Ben}};
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_EQ(Frame().Schueler(), expected);
    }
}

TEST_F(PupilsReportCard, ExportWritesTheMarksOfThePupilShown) {
    TempDir folder;
    // The recorder answers the next save dialog with a file name and a filter index; the opener
    // hook hands the test the name of the written file.
    TFileDialogRecorder dialogs;
    const QString target = QString::fromStdString(folder.File("leistungen"));
    dialogs.Answer(target, 1); // the second filter: HTML
    QString opened;
    TExport2Modul::SetOpener([&opened](const QString& fileName) { opened = fileName; });
    Frame().SetSchueler(Dora);
    Tool("btnExcelExport")->click();
    // Reset so the hook does not outlive this test.
    TExport2Modul::SetOpener({});

    ASSERT_EQ(opened, target + QStringLiteral(".html"));
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Leistungen – Dora Berg</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Mathematik")));
    EXPECT_TRUE(html.contains(QStringLiteral("Deutsch")));

    // The workbook's sheet carries the same name, as an independent reader sees it.
    dialogs.Answer(target, 0);
    TExport2Modul::SetOpener([&opened](const QString& fileName) { opened = fileName; });
    Tool("btnExcelExport")->click();
    TExport2Modul::SetOpener({});
    ASSERT_EQ(opened, target + QStringLiteral(".xls"));
    // Runs Python's xlrd on the .xls file and prints the first sheet's name as UTF-8; this needs
    // /usr/bin/python3 with xlrd installed.
    QProcess xlrd;
    xlrd.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, xlrd; "
                               "sys.stdout.buffer.write(xlrd.open_workbook(sys.argv[1]).sheet_names()[0].encode())"),
                opened});
    // Waits at most 30 seconds for the script.
    ASSERT_TRUE(xlrd.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(xlrd.readAllStandardOutput()), QStringLiteral("Leistungen – Dora Berg"))
        << xlrd.readAllStandardError().toStdString();
}

} // namespace
