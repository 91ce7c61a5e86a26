#include "GridTestHelpers.h"

#include "ui/StorageModule.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What the frames that go through a list one entry at a time rely on: a report of the focused record after
// every binding, navigation in on-screen order, and the host's designed sort under a kept layout.

namespace {

// Surname and class of six pupils; shown sorted by surname they come as 4, 3, 5, 1, 2, 0.
std::vector<std::vector<TCellValue>> Pupils() {
    return {{T("Zander"), T("5a")},  {T("M\xFCller"), T("5b")}, {T("Mumm"), T("5a")},
            {T("\xC4hre"), T("5b")}, {T("adler"), T("5b")},     {T("Bauer"), T("5a")}}; // Müller, Ähre
}

void Declare(TNotaroGrid& grid, bool klasseSortable = true) {
    grid.AddColumn({.ObjectName = QStringLiteral("colNachname"), .Caption = QStringLiteral("Nachname")});
    grid.AddColumn(
        {.ObjectName = QStringLiteral("colKlasse"), .Caption = QStringLiteral("Klasse"), .Sortable = klasseSortable});
}

struct TRebindCase {
    const char* Name;
    int OldCount;
    int OldFocus; // focused before the new source is bound; -1 none
    int NewCount;
    int Reported; // the record the grid reports for the new source
};

class GridRebind : public ::testing::TestWithParam<TRebindCase> {};

TEST_P(GridRebind, BindingAnotherSourceAlwaysReportsTheFocusedRecord) {
    const TRebindCase& test = GetParam();
    TNotaroGrid grid;
    Declare(grid);
    TTableSource old;
    old.Rows.assign(static_cast<std::size_t>(test.OldCount), {T("x"), T("y")});
    grid.SetDataSource(&old);
    grid.SetFocusedRecordIndex(test.OldFocus);
    ASSERT_EQ(grid.FocusedRecordIndex(), test.OldFocus);

    TTableSource fresh;
    fresh.Rows.assign(static_cast<std::size_t>(test.NewCount), {T("x"), T("y")});
    QSignalSpy reports(&grid, &TNotaroGrid::FocusedRecordChanged);
    grid.SetDataSource(&fresh);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.at(0).at(0).toInt(), test.Reported);
    EXPECT_EQ(grid.FocusedRecordIndex(), test.Reported);

    reports.clear();
    grid.SetDataSource(&fresh); // the same source again is no new list: nothing to report
    EXPECT_EQ(reports.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, GridRebind,
                         ::testing::Values(TRebindCase{"SameCountFirstFocused", 3, 0, 3, 0},
                                           TRebindCase{"SameCountOtherFocused", 3, 2, 3, 0},
                                           TRebindCase{"OtherCount", 3, 0, 5, 0}, TRebindCase{"ToEmpty", 3, 0, 0, -1},
                                           TRebindCase{"EmptyToEmpty", 0, -1, 0, -1},
                                           TRebindCase{"OneToOne", 1, 0, 1, 0}),
                         [](const auto& param) { return std::string(param.param.Name); });

enum class TMove { First, Prior, Next, Last };

struct TNavigationCase {
    const char* Name;
    bool Grouped; // grouped by class, else sorted by surname
    int Start;    // focused record before the move; -1 none
    TMove Move;
    int Expected; // focused record after it
};

class GridNavigation : public ::testing::TestWithParam<TNavigationCase> {};

TEST_P(GridNavigation, MovesInTheOrderOnScreen) {
    const TNavigationCase& test = GetParam();
    TNotaroGrid grid;
    Declare(grid);
    TTableSource source;
    source.Rows = Pupils();
    grid.SetDataSource(&source);
    grid.SetSortOrder(0, TGridSortOrder::Ascending);
    if (test.Grouped) {
        grid.GroupBy(1); // 5a: Bauer 5, Mumm 2, Zander 0; 5b: adler 4, Ähre 3, Müller 1
        grid.CollapseAll();
    }
    grid.SetFocusedRecordIndex(test.Start);
    ASSERT_EQ(grid.FocusedRecordIndex(), test.Start);

    const std::function<void()> moves[] = {[&] { grid.FocusFirstRecord(); }, [&] { grid.FocusPriorRecord(); },
                                           [&] { grid.FocusNextRecord(); }, [&] { grid.FocusLastRecord(); }};
    QSignalSpy reports(&grid, &TNotaroGrid::FocusedRecordChanged);
    moves[static_cast<int>(test.Move)]();
    EXPECT_EQ(grid.FocusedRecordIndex(), test.Expected);
    EXPECT_EQ(reports.count(), test.Expected == test.Start ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, GridNavigation,
    ::testing::Values(TNavigationCase{"First", false, 2, TMove::First, 4},
                      TNavigationCase{"Last", false, 2, TMove::Last, 0},
                      TNavigationCase{"Prior", false, 2, TMove::Prior, 1},
                      TNavigationCase{"Next", false, 2, TMove::Next, 0},
                      TNavigationCase{"PriorOnTheFirstStays", false, 4, TMove::Prior, 4},
                      TNavigationCase{"NextOnTheLastStays", false, 0, TMove::Next, 0},
                      TNavigationCase{"PriorWithNoneFocusedIsTheFirst", false, -1, TMove::Prior, 4},
                      TNavigationCase{"NextWithNoneFocusedIsTheFirst", false, -1, TMove::Next, 4},
                      TNavigationCase{"GroupedFirst", true, 1, TMove::First, 5},
                      TNavigationCase{"GroupedLast", true, 5, TMove::Last, 1},
                      TNavigationCase{"GroupedNextCrossesIntoTheNextGroup", true, 0, TMove::Next, 4},
                      TNavigationCase{"GroupedPriorCrossesBack", true, 4, TMove::Prior, 0}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(GridNavigationEmpty, AnEmptyGridDoesNothing) {
    TNotaroGrid grid;
    Declare(grid);
    TTableSource source;
    grid.SetDataSource(&source);
    QSignalSpy reports(&grid, &TNotaroGrid::FocusedRecordChanged);
    grid.FocusFirstRecord();
    grid.FocusPriorRecord();
    grid.FocusNextRecord();
    grid.FocusLastRecord();
    EXPECT_EQ(grid.FocusedRecordIndex(), -1);
    EXPECT_EQ(reports.count(), 0);
}

TEST(GridNavigationEmpty, AGroupRowFocusedCountsAsNoRecord) {
    TNotaroGrid grid;
    Declare(grid);
    TTableSource source;
    source.Rows = Pupils();
    grid.SetDataSource(&source);
    grid.SetSortOrder(0, TGridSortOrder::Ascending);
    grid.GroupBy(1);
    grid.View()->setCurrentIndex(grid.ViewModel()->index(1, 0)); // the group row "5b"
    ASSERT_EQ(grid.FocusedRecordIndex(), -1);
    grid.FocusNextRecord();
    EXPECT_EQ(grid.FocusedRecordIndex(), 5);
}

// The host designs a sort (and makes a column sortable) after the frame restored its kept layout.
struct THostCase {
    const char* Name;
    bool Kept;                                  // a layout was kept before
    std::function<void(TNotaroGrid&)> UserSort; // what the user had sorted by when it was kept
    std::vector<int> Order;                     // records on screen afterwards
    std::vector<int> Sorted;                    // columns sorted by
};

class GridHostDesign : public ::testing::TestWithParam<THostCase> {
protected:
    TStorageModule Storage;
    // A section of its own: the storage outlives the test.
    const QString Section = QStringLiteral("GridHostDesign") + QString::fromLatin1(GetParam().Name);
};

TEST_P(GridHostDesign, TheKeptLayoutWinsOverTheDesignedSortWhenThereIsOne) {
    const THostCase& test = GetParam();
    if (test.Kept) {
        TNotaroGrid before;
        Declare(before);
        test.UserSort(before);
        before.StoreLayout(Storage, Section);
    }
    TNotaroGrid grid;
    Declare(grid, false); // the class column is sortable only where the host says so
    TTableSource source;
    source.Rows = Pupils();
    grid.SetDataSource(&source);
    grid.RestoreLayout(Storage, Section);
    grid.SetColumnSortable(1, true);
    grid.SetDesignedSortOrder({{1, TGridSortOrder::Descending}, {0, TGridSortOrder::Ascending}});
    EXPECT_TRUE(grid.Column(1).Sortable());
    EXPECT_EQ(RecordOrder(grid), test.Order);
    EXPECT_EQ(grid.SortedColumns(), test.Sorted);

    grid.ResetLayout(); // the design now includes the host's sort
    EXPECT_EQ(RecordOrder(grid), (std::vector<int>{4, 3, 1, 5, 2, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, GridHostDesign,
    ::testing::Values(THostCase{"NoKeptLayout", false, nullptr, {4, 3, 1, 5, 2, 0}, {1, 0}},
                      THostCase{"KeptUnsorted", true, [](TNotaroGrid&) {}, {0, 1, 2, 3, 4, 5}, {}},
                      THostCase{"KeptBySurname",
                                true,
                                [](TNotaroGrid& g) { g.SetSortOrder(0, TGridSortOrder::Descending); },
                                {0, 2, 1, 5, 3, 4},
                                {0}},
                      THostCase{"KeptByTheColumnMadeSortable",
                                true,
                                [](TNotaroGrid& g) { g.SetSortOrder(1, TGridSortOrder::Ascending); },
                                {0, 2, 5, 1, 3, 4},
                                {1}}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(GridHostDesignBefore, ADesignedSortBeforeTheKeptLayoutIsReplacedByIt) {
    TStorageModule storage;
    const QString section = QStringLiteral("GridHostDesignBefore");
    {
        TNotaroGrid before;
        Declare(before);
        before.SetSortOrder(0, TGridSortOrder::Descending);
        before.StoreLayout(storage, section);
    }
    TNotaroGrid grid;
    Declare(grid);
    TTableSource source;
    source.Rows = Pupils();
    grid.SetDataSource(&source);
    grid.SetDesignedSortOrder({{1, TGridSortOrder::Ascending}});
    EXPECT_EQ(grid.SortedColumns(), (std::vector<int>{1}));
    grid.RestoreLayout(storage, section);
    EXPECT_EQ(grid.SortedColumns(), (std::vector<int>{0}));
    EXPECT_EQ(RecordOrder(grid), (std::vector<int>{0, 2, 1, 5, 3, 4}));
}

} // namespace
