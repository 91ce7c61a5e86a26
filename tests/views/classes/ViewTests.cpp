// The classes view: its pages, the class list, and what the two matrices show for the focused class.

#include "ClassesFixture.h"

#include "grid/GridProxyModel.h"
#include "grid/GridTreeView.h"
#include "grid/NotaroGrid.h"
#include "ui/AnsiText.h"
#include "views/classes/KlassenAuswahlFrame.h"
#include "views/classes/KlassenDataSource.h"
#include "views/classes/KlassenFaecherMatrixFrame.h"
#include "views/classes/KlassenSchuelerMatrixFrame.h"
#include "views/classes/KlassenView.h"
#include "views/common/FaecherListe.h"
#include "views/common/HeaderStrip.h"
#include "views/common/SchuelerLeistungenFrame.h"

#include <QLabel>
#include <QTabWidget>

namespace {

// Three classes: 5a (ID 10) with Anna Vogt and Cem Kuhn, 10b (ID 9) with Ben Adler, 6c (ID 11) without pupils;
// Dora Berg of 5a comes last in the document. 5a's pupils take Mathematik, deutsch/Deutsch and Sport.
class ClassesView : public TClassesViewTest {
protected:
    // The classes are added as 5a (ID 10), 10b (ID 9), 6c (ID 11), so document order, name order
    // and ID order all differ.
    void SetUp() override {
        TClassesViewTest::SetUp();
        K5a = AddKlasse(10, "5a");
        K10b = AddKlasse(9, "10b");
        K6c = AddKlasse(11, "6c");
        Anna = AddSchueler(1, "Anna", "Vogt", 10);
        Ben = AddSchueler(2, "Ben", "Adler", 9);
        Cem = AddSchueler(3, "Cem", "Kuhn", 10);
        Dora = AddSchueler(4, "Dora", "Berg", 10);
        AddKurs(*Anna, "Mathematik", 1);
        // Anna's "deutsch" and Cem's "Deutsch" share ID 2. The subject list keeps Anna's spelling
        // because her course is met first.
        AddKurs(*Anna, "deutsch", 2);
        AddKurs(*Ben, "Englisch", 5);
        AddKurs(*Cem, "Deutsch", 2);
        AddKurs(*Cem, "Sport", 3);
    }
    TKlasse* K5a = nullptr;
    TKlasse* K10b = nullptr;
    TKlasse* K6c = nullptr;
    TSchueler* Anna = nullptr;
    TSchueler* Ben = nullptr;
    TSchueler* Cem = nullptr;
    TSchueler* Dora = nullptr;
};

TEST_F(ClassesView, ThreePagesAndTheClassListWithNameAndID) {
    QTabWidget& pages = *View().PageControl();
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.tabText(0), QStringLiteral(" Auswahl "));
    EXPECT_EQ(pages.tabText(1), QStringLiteral(" Schüler-Matrix "));
    EXPECT_EQ(pages.tabText(2), QStringLiteral(" Fächer-Matrix "));
    EXPECT_EQ(pages.currentWidget(), View().Auswahl());
    EXPECT_EQ(View().windowTitle(), QStringLiteral("Klassen"));
    EXPECT_EQ(Label(*View().AuswahlFrame(), "lblHeader"), QStringLiteral("Liste der Klassen"));

    ASSERT_EQ(Klassen().ColumnCount(), 2);
    EXPECT_EQ(Klassen().Column(0).Caption(), QStringLiteral("Name"));
    EXPECT_EQ(Klassen().Column(1).Caption(), QStringLiteral("ID"));
    EXPECT_FALSE(Klassen().GroupByBoxVisible());
    // Grouping is turned off for both columns because, without a group-by box, a grouped column
    // could not be ungrouped.
    EXPECT_FALSE(Klassen().Column(0).Groupable() || Klassen().Column(1).Groupable()) << "no way back out without a box";
    // The rows come in document order, not sorted by name.
    EXPECT_EQ(Rows(Klassen()), (QStringList{"5a", "10b", "6c"}));
    // Record 1 is 10b, and its ID cell holds an Integer value. A column past the two shown yields
    // Null.
    EXPECT_EQ(Klassen().DataSource()->GetValue(1, TKlassenDataSource::spID), TCellValue::Integer(9));
    EXPECT_EQ(Klassen().DataSource()->GetValue(1, 2), TCellValue::Null());
}

TEST_F(ClassesView, SortingByIDIsNumericAndTheFocusedRowIsTheClassShown) {
    Klassen().SetSortOrder(TKlassenDataSource::spID, TGridSortOrder::Ascending);
    // Sorting by ID compares numbers: 9 before 10 before 11. Compared as text, 10 would come
    // before 9.
    EXPECT_EQ(Rows(Klassen()), (QStringList{"10b", "5a", "6c"})) << "9 before 10 before 11";
    Klassen().SetSortOrder(TKlassenDataSource::spID, TGridSortOrder::Descending);
    EXPECT_EQ(Rows(Klassen()), (QStringList{"6c", "5a", "10b"}));

    // The last row on screen is 10b, the second class of the document.
    const QModelIndex last = Klassen().ViewModel()->index(2, 0);
    // Setting the view's current index is enough to drive both matrices and their header captions.
    Klassen().View()->setCurrentIndex(last);
    EXPECT_EQ(SchuelerMatrix().Klasse(), K10b);
    EXPECT_EQ(FaecherMatrix().Klasse(), K10b);
    EXPECT_EQ(SchuelerMatrix().Header()->Caption(), QStringLiteral("10b"));
    EXPECT_EQ(FaecherMatrix().Header()->Caption(), QStringLiteral("10b"));
}

TEST_F(ClassesView, TheFocusedClassShowsItsPupilsInDocumentOrderAndItsSubjectsSorted) {
    Klassen().SetFocusedRecordIndex(0);
    // Pupils keep document order, with Dora last. The subject list is sorted.
    EXPECT_EQ(SchuelerMatrix().SchuelerListe(), (std::vector<TSchueler*>{Anna, Cem, Dora}));
    EXPECT_EQ(Rows(*SchuelerMatrix().Grid()), (QStringList{"Vogt", "Kuhn", "Berg"}));
    // Column 1 of the pupil grid holds the first names.
    EXPECT_EQ(Rows(*SchuelerMatrix().Grid(), 1), (QStringList{"Anna", "Cem", "Dora"}));
    EXPECT_EQ(Rows(*FaecherMatrix().Grid()), (QStringList{"deutsch", "Mathematik", "Sport"}))
        << "sorted before the user sorts; Anna's spelling met first";
    EXPECT_EQ(FaecherMatrix().FaecherListe().Items(0).ID, 2);
}

TEST_F(ClassesView, DoubleClickOrEnterOnAClassOpensThePupilMatrix) {
    View().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View()));
    // Record 1 is 10b. Return on it switches to the pupil matrix with that class.
    Klassen().SetFocusedRecordIndex(1);
    Klassen().setFocus();
    QTest::keyClick(Klassen().View(), Qt::Key_Return);
    EXPECT_EQ(View().PageControl()->currentWidget(), View().SchuelerMatrix());
    EXPECT_EQ(SchuelerMatrix().Klasse(), K10b);

    View().PageControl()->setCurrentWidget(View().Auswahl());
    // IndexOfRecord maps record 0 to its view index, so the click hits 5a wherever the sort has
    // put it.
    const QModelIndex first = Klassen().ViewModel()->IndexOfRecord(0, 0);
    const QPoint at = Klassen().View()->visualRect(first).center();
    // A single click first makes 5a the current row. The double click then opens the pupil matrix
    // for it.
    QTest::mouseClick(Klassen().View()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Klassen().View()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(View().PageControl()->currentWidget(), View().SchuelerMatrix());
    EXPECT_EQ(SchuelerMatrix().Klasse(), K5a);
}

TEST_F(ClassesView, CtrlPageDownAndUpGoFromPageToPage) {
    View().show();
    View().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
    Klassen().setFocus();
    QTabWidget& pages = *View().PageControl();
    for (QWidget* expected : {View().SchuelerMatrix(), View().FaecherMatrix(), View().FaecherMatrix()}) {
        // The key goes to the current focus widget because a page switch can move focus. The third
        // press on the last page and the third on the first page show that the pages do not wrap.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(pages.currentWidget(), expected);
    }
    for (QWidget* expected : {View().SchuelerMatrix(), View().Auswahl(), View().Auswahl()}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(pages.currentWidget(), expected);
    }
}

// After a class with pupils and courses, a class without pupils (or whose pupils take no course) shows nothing
// of the class before: no pupil, no subject, no marks to type into, and its own name above.
TEST_F(ClassesView, AnEmptyClassShowsNothingOfTheClassBefore) {
    TKlasse* k7d = AddKlasse(12, "7d");
    TSchueler* eva = AddSchueler(5, "Eva", "Ernst", 12); // no course at all
    const struct {
        const char* name;
        int klasse;
        TKlasse* expected;
        TSchueler* pupil;
    } cases[] = {{"no pupils", 2, K6c, nullptr}, {"no courses", 3, k7d, eva}};
    ShowActive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round refocuses 5a and asserts that both marks grids are filled. This way, marks
        // carried over after the switch would be seen.
        Klassen().SetFocusedRecordIndex(0);
        ASSERT_EQ(SchuelerMatrix().Schueler(), Anna);
        ASSERT_GT(SchuelerMatrix().LeistungenFrame()->Grid()->RecordCount(), 0);
        ASSERT_GT(FaecherMatrix().LeistungenGrid()->RecordCount(), 0);

        Klassen().SetFocusedRecordIndex(c.klasse);
        EXPECT_EQ(SchuelerMatrix().Klasse(), c.expected);
        EXPECT_EQ(SchuelerMatrix().Header()->Caption(), AnsiToQString(c.expected->Name.view()));
        EXPECT_EQ(FaecherMatrix().Header()->Caption(), AnsiToQString(c.expected->Name.view()));
        EXPECT_EQ(SchuelerMatrix().Schueler(), c.pupil);
        EXPECT_EQ(FaecherMatrix().Grid()->RecordCount(), 0);
        EXPECT_EQ(FaecherMatrix().LeistungenGrid()->RecordCount(), 0) << "no marks of the subject before";
        EXPECT_EQ(Label(FaecherMatrix(), "pnlFachHeader"), QString());
        EXPECT_EQ(SchuelerMatrix().LeistungenFrame()->Grid()->RecordCount(), 0) << "no marks of the pupil before";
        if (c.pupil == nullptr) {
            EXPECT_EQ(Label(SchuelerMatrix(), "pnlSchuelerHeader"), QString());
        }
        // Typing where the marks were reaches nobody.
        const std::int32_t before = Anna->Kurse.Items(0)->Note1;
        // A "2" and Return in both emptied marks grids must reach no course. Anna's Note1 and
        // Geaendert stay unchanged.
        for (TNotaroGrid* marks : {SchuelerMatrix().LeistungenFrame()->Grid(), FaecherMatrix().LeistungenGrid()}) {
            marks->setFocus();
            QTest::keyClicks(marks->View(), QStringLiteral("2"));
            QTest::keyClick(marks->View(), Qt::Key_Return);
        }
        EXPECT_EQ(Anna->Kurse.Items(0)->Note1, before);
        EXPECT_FALSE(NotaroDatei->Geaendert);
    }
}

TEST_F(ClassesView, ADocumentWithoutClassesShowsEmptyPages) {
    // The document is replaced by a new one without classes, and the view must follow the
    // replacement.
    FreeNotaroDatei();
    CreateNotaroDatei();
    EXPECT_EQ(Klassen().RecordCount(), 0);
    EXPECT_EQ(SchuelerMatrix().Klasse(), nullptr);
    EXPECT_EQ(FaecherMatrix().Klasse(), nullptr);
    // Chosen still opens the pupil matrix when no class exists, with an empty grid and no change
    // to the document.
    View().AuswahlFrame()->Chosen();
    EXPECT_EQ(View().PageControl()->currentWidget(), View().SchuelerMatrix());
    EXPECT_EQ(SchuelerMatrix().Grid()->RecordCount(), 0);
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

} // namespace
