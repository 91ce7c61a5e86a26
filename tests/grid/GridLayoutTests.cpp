/*
 * Tests that a grid's column layout (widths, visual order, visibility, sort and grouping) survives
 * StoreLayout and RestoreLayout through a storage section, and that ResetLayout brings back what
 * Declare set up. Stored values are keyed by each column's object name, so grids sharing a section
 * keep separate entries, and values that cannot apply leave the declared layout in place. Further
 * tests check that widths never fall below what captions need, and that visible columns, walked
 * rows and header captions match the screen.
 */
#include "GridTestHelpers.h"

#include "grid/GridHeader.h"

#include "ui/StorageModule.h"

#include <QHeaderView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Declares the four columns the layout tests start from. The prefix becomes part of each object
// name, and stored values are keyed by it. ID is fixed at 64 and cannot be hidden. Klasse carries
// a declared ascending sort, so a fresh grid is already sorted by column 2.
void Declare(TNotaroGrid& grid, const QString& prefix) {
    grid.AddColumn({.ObjectName = prefix + QStringLiteral("Vorname"),
                    .Caption = QStringLiteral("Vorname"),
                    .Hideable = true,
                    .Width = 206});
    grid.AddColumn({.ObjectName = prefix + QStringLiteral("Nachname"),
                    .Caption = QStringLiteral("Nachname"),
                    .Hideable = true,
                    .Width = 200});
    grid.AddColumn({.ObjectName = prefix + QStringLiteral("Klasse"),
                    .Caption = QStringLiteral("Klasse"),
                    .Hideable = true,
                    .Width = 81,
                    .SortOrder = TGridSortOrder::Ascending});
    grid.AddColumn({.ObjectName = prefix + QStringLiteral("ID"),
                    .Caption = QStringLiteral("ID"),
                    .Width = 64,
                    .MinWidth = 64,
                    .FixedWidth = true});
}

// A snapshot of everything a layout keeps: per column its width, visual position, visibility and
// sort order, plus the sorted and grouped columns in priority order. The defaulted comparison
// checks a whole layout at once.
struct TLayout {
    std::vector<int> Widths;
    std::vector<int> Visual;
    std::vector<bool> Visible;
    std::vector<int> Sorted;
    std::vector<TGridSortOrder> Orders;
    std::vector<int> Grouped;
    bool operator==(const TLayout&) const = default;
};

TLayout LayoutOf(const TNotaroGrid& grid) {
    TLayout layout;
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        layout.Widths.push_back(grid.Column(c).Width());
        layout.Visual.push_back(grid.Header()->visualIndex(c));
        layout.Visible.push_back(grid.Column(c).Visible());
        layout.Orders.push_back(grid.Column(c).SortOrder());
    }
    layout.Sorted = grid.SortedColumns();
    layout.Grouped = grid.GroupedColumns();
    return layout;
}

class GridLayoutTest : public ::testing::Test {
protected:
    TStorageModule Storage;
    const QString Section = QStringLiteral("SchuelerAuswahlfenster");
};

TEST_F(GridLayoutTest, TheLayoutComesBackAsItWasKept) {
    TLayout kept;
    {
        TNotaroGrid grid;
        Declare(grid, QStringLiteral("grdSchuelerView"));
        grid.Column(0).SetWidth(150);
        // Moves the ID column, wherever it is shown, to the first visual position.
        grid.Header()->moveSection(grid.Header()->visualIndex(3), 0);
        // With true the column is added behind the existing sort instead of replacing it, which is
        // why Sorted reads {2, 1} below.
        grid.SetSortOrder(1, TGridSortOrder::Descending, true); // Klasse first, then Nachname
        grid.GroupBy(0);
        grid.Column(1).SetVisible(false);
        kept = LayoutOf(grid);
        grid.StoreLayout(Storage, Section);
    }
    EXPECT_EQ(kept.Sorted, (std::vector<int>{2, 1}));
    EXPECT_EQ(kept.Grouped, (std::vector<int>{0}));

    TNotaroGrid restored;
    Declare(restored, QStringLiteral("grdSchuelerView"));
    // A freshly declared grid must differ from the kept one, or the equality after restoring would
    // prove nothing.
    EXPECT_NE(LayoutOf(restored), kept);
    restored.RestoreLayout(Storage, Section);
    EXPECT_EQ(LayoutOf(restored), kept);
    EXPECT_TRUE(restored.Header()->isSectionHidden(0)); // grouped
    EXPECT_TRUE(restored.Header()->isSectionHidden(1)); // hidden by the user

    // Resetting discards the restored values. Comparing with a grid built by Declare alone shows
    // every column back at its declared width, position, visibility and sort.
    restored.ResetLayout();
    TNotaroGrid designed;
    Declare(designed, QStringLiteral("grdSchuelerView"));
    EXPECT_EQ(LayoutOf(restored), LayoutOf(designed));
}

TEST_F(GridLayoutTest, OwnersSharingASectionKeepTheirOwnValues) {
    TNotaroGrid pupils;
    Declare(pupils, QStringLiteral("grdSchuelerView"));
    pupils.Column(2).SetWidth(99);
    pupils.StoreLayout(Storage, Section);

    // This grid stores under the same section. Keys start with each column's object name, so its
    // entries sit beside the first grid's without overwriting them.
    TNotaroGrid marks;
    marks.AddColumn(
        {.ObjectName = QStringLiteral("grdLeistungenName"), .Caption = QStringLiteral("Name"), .Width = 120});
    marks.AddColumn({.ObjectName = QStringLiteral("grdLeistungenNote1"),
                     .Caption = QStringLiteral("  "),
                     .Sortable = false,
                     .Groupable = false,
                     .Width = 40});
    marks.Column(0).SetWidth(170);
    marks.StoreLayout(Storage, Section);

    TNotaroGrid pupilsAgain;
    Declare(pupilsAgain, QStringLiteral("grdSchuelerView"));
    pupilsAgain.RestoreLayout(Storage, Section);
    EXPECT_EQ(LayoutOf(pupilsAgain), LayoutOf(pupils));
    TNotaroGrid marksAgain;
    // Declared with no width, so the 170 read back can only come from the stored value.
    marksAgain.AddColumn({.ObjectName = QStringLiteral("grdLeistungenName"), .Caption = QStringLiteral("Name")});
    marksAgain.AddColumn({.ObjectName = QStringLiteral("grdLeistungenNote1"),
                          .Caption = QStringLiteral("  "),
                          .Sortable = false,
                          .Groupable = false,
                          .Width = 40});
    marksAgain.RestoreLayout(Storage, Section);
    EXPECT_EQ(marksAgain.Column(0).Width(), 170);
    // A column that cannot be sorted writes no sort order at all.
    EXPECT_FALSE(Storage.Contains(Section, QStringLiteral("grdLeistungenNote1.SortOrder")));
}

// Each stored value is unusable in its own way: not a number, below a minimum, an unknown word, a
// width for a fixed column, a negative position, or a group level past the end.
TEST_F(GridLayoutTest, ValuesThatMakeNoSenseKeepTheDeclaredLayout) {
    const QString s = QStringLiteral("Kaputt");
    Storage.WriteValue(s, QStringLiteral("grdSchuelerViewVorname.Width"), QStringLiteral("breit"));
    Storage.WriteValue(s, QStringLiteral("grdSchuelerViewNachname.Width"), 5); // below the minimum
    Storage.WriteValue(s, QStringLiteral("grdSchuelerViewKlasse.SortOrder"), QStringLiteral("Seitwaerts"));
    Storage.WriteValue(s, QStringLiteral("grdSchuelerViewKlasse.Visible"), QStringLiteral("vielleicht"));
    Storage.WriteValue(s, QStringLiteral("grdSchuelerViewID.Width"), 300); // cannot be resized
    Storage.WriteValue(s, QStringLiteral("grdSchuelerViewID.Index"), -4);
    Storage.WriteValue(s, QStringLiteral("grdSchuelerViewVorname.GroupIndex"), 7); // renumbered to level 0
    TNotaroGrid grid;
    Declare(grid, QStringLiteral("grdSchuelerView"));
    grid.RestoreLayout(Storage, s);
    // Only the too-small width and the group level take effect, clamped and renumbered. Every
    // other value falls back to what Declare set.
    EXPECT_EQ(grid.Column(0).Width(), 206);
    EXPECT_EQ(grid.Column(1).Width(), grid.Column(1).MinWidth()); // the narrowest its caption allows
    // This makes the clamp check meaningful: the 5 written was raised to the minimum, not accepted
    // as is.
    EXPECT_GT(grid.Column(1).MinWidth(), 20);
    EXPECT_EQ(grid.Column(2).SortOrder(), TGridSortOrder::Ascending);
    EXPECT_TRUE(grid.Column(2).Visible());
    EXPECT_EQ(grid.Column(3).Width(), 64);
    EXPECT_EQ(grid.Header()->visualIndex(3), 3);
    EXPECT_EQ(grid.GroupedColumns(), (std::vector<int>{0}));
    EXPECT_EQ(grid.Column(0).GroupIndex(), 0);
}

// A column is never narrower than its caption needs: as declared, as kept, as dragged, or with a new caption.
TEST_F(GridLayoutTest, ColumnsAreNeverNarrowerThanTheirCaptions) {
    // A kept width of 12 is written before the grid exists, so RestoreLayout below has a value
    // narrower than the caption to widen.
    Storage.WriteValue(Section, QStringLiteral("colMerkmal.Width"), 12);
    TNotaroGrid grid;
    // Declared 20 wide, too narrow for either caption. The checks below show the section widened
    // past the caption's text width, with Width reporting the widened size.
    grid.AddColumn({.ObjectName = QStringLiteral("colMerkmal"), .Caption = QStringLiteral("Merkmal"), .Width = 20});
    grid.AddColumn({.ObjectName = QStringLiteral("colNote"),
                    .Caption = QStringLiteral("Endnote (Gesamt)"),
                    .Sortable = false,
                    .Width = 20});
    const QFontMetrics metrics = grid.Header()->fontMetrics();
    const auto section = [&](int column) { return grid.Header()->sectionSize(column); };
    EXPECT_GT(section(0), metrics.horizontalAdvance(QStringLiteral("Merkmal")));
    EXPECT_EQ(grid.Column(0).Width(), section(0));
    const int oneLine = section(1);
    EXPECT_GT(oneLine, metrics.horizontalAdvance(QStringLiteral("Endnote (Gesamt)")));

    // With room for two lines the caption may break at its space. The minimum then drops below the
    // one-line width but must still fit "(Gesamt)" on a line.
    grid.SetHeaderHeight(2 * metrics.lineSpacing() + 8); // two lines: the caption may wrap
    EXPECT_LT(grid.Column(1).MinWidth(), oneLine);
    EXPECT_GT(grid.Column(1).MinWidth(), metrics.horizontalAdvance(QStringLiteral("(Gesamt)")));

    grid.RestoreLayout(Storage, Section);
    EXPECT_GT(section(0), metrics.horizontalAdvance(QStringLiteral("Merkmal"))) << "a kept width is widened";
    // A drag below the minimum is clamped back to it.
    grid.Header()->resizeSection(0, 5); // dragged narrower
    EXPECT_EQ(section(0), grid.Column(0).MinWidth());
    const int before = section(0);
    // A longer caption raises the minimum and the section widens with it. Under the two-line
    // header it wraps, so it needs only the width of its first line.
    grid.Column(0).SetCaption(QStringLiteral("Merkmal des Kurses"));
    EXPECT_GT(section(0), before);
    EXPECT_GT(section(0), metrics.horizontalAdvance(QStringLiteral("Merkmal des"))); // on two lines
}

TEST(GridView, VisibleColumnsAndRowsAreWhatTheScreenShows) {
    TNotaroGrid grid;
    Declare(grid, QStringLiteral("c"));
    TTableSource source;
    source.Rows = {{T("Anna"), T("Zander"), T("5a"), T("9")},
                   {T("Bernd"), T("M\xFCller"), T("5b"), T("10")},
                   {T("Carla"), T("Mumm"), T("5a"), T("11")}};
    grid.SetDataSource(&source);
    grid.Header()->moveSection(grid.Header()->visualIndex(3), 0);
    grid.Column(1).SetVisible(false);
    grid.Column(2).SetCaption(QStringLiteral("Klasse neu"));
    grid.GroupBy(2);
    // Records inside each group run by column 0 descending: Carla, then Anna.
    grid.SetSortOrder(0, TGridSortOrder::Descending);
    // The hidden column 1 and the grouped column 2 drop out. The rest follow visual order, so ID
    // comes first, then Vorname.
    const auto columns = grid.VisibleColumns();
    ASSERT_EQ(columns.size(), 2U);
    EXPECT_EQ(columns[0].ID, 3);
    EXPECT_EQ(columns[0].Caption, QStringLiteral("ID"));
    EXPECT_EQ(columns[1].ID, 0);
    EXPECT_EQ(columns[1].Width, 206);
    std::vector<std::string> rows;
    // Record values come in visible-column order, so Values[0] is the ID and Values[1] the
    // Vorname. Group rows carry their level and a text made from the current caption and the
    // group's value.
    grid.WalkRows([&](const TNotaroGrid::TViewRow& row) {
        if (row.IsGroup) {
            rows.push_back(std::to_string(row.Level) + ":" + row.GroupText.toStdString());
        } else {
            rows.push_back(std::to_string(row.Level) + ":" + std::to_string(row.Record) + ":" +
                           row.Values.at(0).ToText() + "/" + row.Values.at(1).ToText());
        }
    });
    // Groups are collapsed on screen; the walk still opens every one.
    EXPECT_EQ(rows, (std::vector<std::string>{"0:Klasse neu : 5a", "1:2:11/Carla", "1:0:9/Anna", "0:Klasse neu : 5b",
                                              "1:1:10/Bernd"}));
}

TEST(GridView, CaptionsSetThroughTheViewsModelReachTheColumns) {
    // Translation sets the captions of every item view through its model's header data.
    TNotaroGrid grid;
    grid.AddColumn({.ObjectName = QStringLiteral("colA"), .Caption = QStringLiteral("Vorname")});
    grid.AddColumn({.ObjectName = QStringLiteral("colB"), .Caption = QStringLiteral("Klasse")});
    QAbstractItemModel* model = grid.View()->model();
    // Writing through the view's model changes the column itself, and the header data read back
    // agrees.
    EXPECT_TRUE(model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Class"), Qt::DisplayRole));
    EXPECT_EQ(grid.Column(1).Caption(), QStringLiteral("Class"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Class"));
    // Only two columns are declared, so the model rejects column 5.
    EXPECT_FALSE(model->setHeaderData(5, Qt::Horizontal, QStringLiteral("x"), Qt::DisplayRole));
}

} // namespace
