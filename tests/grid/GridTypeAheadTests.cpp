// Finding a row by typing in a grid without editable columns, and typing that still edits where a column can be
// edited.

#include "GridTestHelpers.h"

#include "grid/GridHeader.h"
#include "ui/Clock.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

namespace {

// Column IDs in AddColumn order: Vorname 0, Nachname 1, Klasse 2.
enum { Vorname, Nachname, Klasse };

// TypeAheadKey lowers case and maps umlauts and accented letters to their base letter, with ß
// becoming "ss". Digits pass through and an empty text stays empty.
TEST(GridTypeAheadKey, ComparesGermanLettersAsTheirBaseLetters) {
    const struct {
        const char* Text;
        const char* Key;
    } cases[] = {
        {"Müller", "muller"}, {"STRAUß", "strauss"}, {"Straße", "strasse"}, {"Zoë", "zoe"}, {"Ölmann", "olmann"},
        {"ÄÖÜäöü", "aouaou"}, {"Élodie", "elodie"},  {"5a", "5a"},          {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TNotaroGrid::TypeAheadKey(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Key)) << c.Text;
    }
}

// A pupil list to pick from: nothing can be edited, sorted by Nachname.
class GridTypeAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is fixed, so the pauses between keys are set by TypeAfter rather than by real
        // time.
        TClock::Fix(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        Grid.AddColumn({.ObjectName = QStringLiteral("colVorname"), .Caption = QStringLiteral("Vorname")});
        Grid.AddColumn({.ObjectName = QStringLiteral("colNachname"), .Caption = QStringLiteral("Nachname")});
        Grid.AddColumn({.ObjectName = QStringLiteral("colKlasse"), .Caption = QStringLiteral("Klasse")});
        Grid.SetGroupByBoxVisible(true);
        Source.Rows = {
            {Ansi("Zoë"), Ansi("Ölmann"), T("5b")},  {T("Ben"), Ansi("Strauß"), T("5a")},
            {Ansi("Jörg"), Ansi("Müller"), T("6a")}, {T("Anna"), T("Straub"), T("5a")},
            {T("Lena"), T("Mueller"), T("6a")},      {T("Ida"), T("Oster"), T("5b")},
        };
        Grid.SetDataSource(&Source);
        // Sorting by Nachname makes it the search column, as the first test checks.
        Grid.SetSortOrder(Nachname, TGridSortOrder::Ascending);
        ShowActive(Grid);
    }
    // An empty date-time releases the fixed clock for the tests that follow.
    void TearDown() override { TClock::Fix({}); }

    // Non-ASCII names go through QStringToAnsi, so the cells hold converted text that the grid
    // must match against typed Unicode letters.
    static TCellValue Ansi(const char* utf8) { return TCellValue::Text(*QStringToAnsi(QString::fromUtf8(utf8))); }
    // Types with the keyboard after `pause` milliseconds of quiet.
    void TypeAfter(int pause, const char* utf8) {
        // Time moves only here, so every character typed by one call sees the same instant and
        // counts as one burst.
        TClock::Fix(TClock::Now().addMSecs(pause));
        Type(QString::fromUtf8(utf8));
    }

    TNotaroGrid Grid;
    TTableSource Source;
};

TEST_F(GridTypeAheadTest, TypedLettersFocusTheFirstRowInDisplayedOrder) {
    ASSERT_TRUE(Grid.TypeAheadEnabled());
    EXPECT_EQ(Grid.TypeAheadColumn(), Nachname);
    const struct {
        const char* Typed;
        TGridSortOrder Order;
        int Record;
    } cases[] = {
        {"str", TGridSortOrder::Ascending, 3},     // Straub before Strauß
        {"str", TGridSortOrder::Descending, 1},    // Strauß before Straub
        {"strauss", TGridSortOrder::Ascending, 1}, // ß as ss
        {"STRAUS", TGridSortOrder::Ascending, 1},  // any case
        {"mül", TGridSortOrder::Ascending, 2},     // Müller
        {"mul", TGridSortOrder::Ascending, 2},     // ü as u
        {"mue", TGridSortOrder::Ascending, 4},     // Mueller only: ü is u, not ue
        {"ö", TGridSortOrder::Ascending, 0},       // Ölmann before Oster
        {"os", TGridSortOrder::Ascending, 5},
        {"OELM", TGridSortOrder::Ascending, 0}, // "o" finds Ölmann; ö is no oe, so nothing comes after
        {"x", TGridSortOrder::Ascending, -1},   // no match
    };
    // Each case starts from record 2 in column Klasse after a full pause, so no earlier text
    // carries over, and a miss must leave record 2 focused.
    for (const auto& c : cases) {
        Grid.SetSortOrder(Nachname, c.Order);
        Grid.SetFocusedRecordIndex(2);
        Grid.SetFocusedColumn(Klasse);
        TypeAfter(TNotaroGrid::TypeAheadPause, c.Typed);
        EXPECT_EQ(Grid.FocusedRecordIndex(), c.Record < 0 ? 2 : c.Record) << c.Typed;
        EXPECT_EQ(Grid.FocusedColumn(), Klasse) << "the cursor keeps its column";
        // The search text is kept exactly as typed, in its own case.
        EXPECT_EQ(Grid.TypeAheadText(), QString::fromUtf8(c.Typed));
    }
}

TEST_F(GridTypeAheadTest, LettersAddUpUntilASecondOfQuiet) {
    // The first ascending Nachname beginning with s is Straub, record 3.
    TypeAfter(TNotaroGrid::TypeAheadPause, "s");
    EXPECT_EQ(Grid.FocusedRecordIndex(), 3);
    // 600 ms is below TypeAheadPause, so "trauß" extends the text to "strauß", which finds Strauß,
    // record 1.
    TypeAfter(600, "trauß");
    EXPECT_EQ(Grid.FocusedRecordIndex(), 1);
    TypeAfter(TNotaroGrid::TypeAheadPause - 1, "x"); // still the same word, which now matches nothing
    EXPECT_EQ(Grid.TypeAheadText(), QStringLiteral("straußx"));
    EXPECT_EQ(Grid.FocusedRecordIndex(), 1) << "no match leaves the focus";
    TypeAfter(TNotaroGrid::TypeAheadPause, "o");
    EXPECT_EQ(Grid.TypeAheadText(), QStringLiteral("o")) << "a second of quiet starts anew";
    EXPECT_EQ(Grid.FocusedRecordIndex(), 0);
}

TEST_F(GridTypeAheadTest, WithoutSortTheFirstColumnOnScreenIsSearched) {
    Grid.ClearSorting();
    EXPECT_EQ(Grid.TypeAheadColumn(), Vorname);
    TypeAfter(TNotaroGrid::TypeAheadPause, "i");
    // Ida is the only Vorname beginning with i.
    EXPECT_EQ(Grid.FocusedRecordIndex(), 5); // Ida

    Grid.Header()->moveSection(Grid.Header()->visualIndex(Klasse), 0);
    EXPECT_EQ(Grid.TypeAheadColumn(), Klasse);
    TypeAfter(TNotaroGrid::TypeAheadPause, "6");
    EXPECT_EQ(Grid.FocusedRecordIndex(), 2) << "the first 6a in list order";

    // Hiding the first column on screen moves the search to the next visible one.
    Grid.Column(Klasse).SetVisible(false);
    EXPECT_EQ(Grid.TypeAheadColumn(), Vorname);
}

TEST_F(GridTypeAheadTest, GroupedRowsAreFoundInsideClosedGroups) {
    Grid.GroupBy(Klasse);
    Grid.CollapseAll();
    // Groups 5a (Straub, Strauß), 5b (Ölmann, Oster), 6a (Mueller, Müller): the first o in order is in 5b.
    TypeAfter(TNotaroGrid::TypeAheadPause, "o");
    EXPECT_EQ(Grid.FocusedRecordIndex(), 0);
    const QModelIndex current = Grid.View()->currentIndex();
    // A valid visual rect means the row is laid out, which requires its group to be expanded.
    EXPECT_TRUE(Grid.View()->visualRect(current).isValid()) << "its group opens";
    EXPECT_EQ(Grid.TypeAheadColumn(), Nachname);

    Grid.Ungroup(Klasse);
    Grid.GroupBy(Nachname);
    EXPECT_EQ(Grid.TypeAheadColumn(), Vorname) << "a grouped column is no sorted column on screen";
}

TEST(GridTypeAheadEditable, TypingInAGridWithAnEditableColumnEdits) {
    TClock::Fix(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
    TNotaroGrid grid;
    grid.AddColumn({.ObjectName = QStringLiteral("colName"), .Caption = QStringLiteral("Name")});
    grid.AddColumn({.ObjectName = QStringLiteral("colNote"), .Caption = QStringLiteral("Note"), .Editable = true});
    TTableSource source;
    source.Rows = {{T("Deutsch"), T("2")}, {T("Englisch"), T("1")}, {T("Erdkunde"), T("3")}};
    grid.SetDataSource(&source);
    grid.SetSortOrder(0, TGridSortOrder::Ascending);
    ShowActive(grid);
    // One editable column turns finding off for the whole grid.
    EXPECT_FALSE(grid.TypeAheadEnabled());

    grid.SetFocusedRecordIndex(0);
    grid.SetFocusedColumn(0);
    // The recorder captures message boxes instead of showing them, so the notice can be counted.
    TMessageBoxRecorder boxes;
    Type(QStringLiteral("e"));
    EXPECT_EQ(grid.FocusedRecordIndex(), 0) << "no finding in a grid the teacher types entries into";
    EXPECT_FALSE(grid.View()->Editing());
    EXPECT_EQ(boxes.Shown().size(), 1U) << "but a notice that the key went nowhere";

    grid.SetFocusedColumn(1);
    // In the editable column a typed digit opens the editor, and Return commits it as one write to
    // the source.
    Type(QStringLiteral("4"));
    EXPECT_TRUE(grid.View()->Editing());
    Press(Qt::Key_Return);
    ASSERT_EQ(source.Writes.size(), 1U);
    EXPECT_EQ(source.Writes[0].Value, T("4"));
    TClock::Fix({});
}

} // namespace
