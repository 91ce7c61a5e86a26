/*
 * Tests sorting, grouping and focus handling of TNotaroGrid over a six-row pupil table bound
 * through TTableSource. Each fixture test rebuilds the grid with five text columns. It then drives
 * the grid through its public calls, simulated header clicks, drag-and-drop events, context menus
 * and double-clicks. It checks the resulting row order with ColumnTexts and RecordOrder, which
 * walk the rows with every group expanded. Record indexes here mean positions in Source.Rows, not
 * on-screen rows, and the focus tests rely on that distinction.
 */
#include "GridTestHelpers.h"

#include "grid/GridHeader.h"
#include "grid/GridProxyModel.h"
#include "grid/GroupByBox.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pupils: first name, surname, class, ID as text, position as text.
class GridSortGroupTest : public ::testing::Test {
protected:
    // Column IDs follow the order of AddColumn, so 0 is Vorname, 1 Nachname, 2 Klasse, 3 ID and 4
    // Position; the tests address columns by these numbers.
    void SetUp() override {
        Grid.AddColumn({.ObjectName = QStringLiteral("colVorname"), .Caption = QStringLiteral("Vorname")});
        Grid.AddColumn({.ObjectName = QStringLiteral("colNachname"), .Caption = QStringLiteral("Nachname")});
        Grid.AddColumn({.ObjectName = QStringLiteral("colKlasse"), .Caption = QStringLiteral("Klasse")});
        Grid.AddColumn({.ObjectName = QStringLiteral("colID"),
                        .Caption = QStringLiteral("ID"),
                        .CellAlignment = Qt::AlignRight | Qt::AlignVCenter});
        Grid.AddColumn({.ObjectName = QStringLiteral("colPosition"), .Caption = QStringLiteral("Position")});
        // The rows cover the edge cases. "5a" beside "5A" gives case-equal but distinct values,
        // umlauts and a lower-case surname test collation, IDs and positions stored as text sort
        // differently from numbers, and one position is empty.
        Source.Rows = {
            {T("Anna"), T("Zander"), T("5a"), T("9"), T("10")},
            {T("Bernd"), T("M\xFCller"), T("5b"), T("10"), T("2")}, // Müller
            {T("Carla"), T("Mumm"), T("5a"), T("11"), T("-1")},
            {T("Dora"), T("\xC4hre"), T("5A"), T("100"), T("")}, // Ähre
            {T("Emil"), T("adler"), T("5b"), T("8"), T("3")},
            {T("Frida"), T("Bauer"), T("5a"), T("1"), T("20")},
        };
        // Later tests change Source.Rows only together with a DataChanged call, so the grid
        // re-reads the new rows.
        Grid.SetDataSource(&Source);
    }

    TNotaroGrid Grid;
    TTableSource Source;
};

TEST_F(GridSortGroupTest, SortsTextsInGermanCollationIgnoringCase) {
    // Comparison ignores case and files Ä with A, so "adler" leads and "Ähre" comes before
    // "Bauer". "Müller" precedes "Mumm" because, after the shared "mu", l sorts before m.
    Grid.SetSortOrder(1, TGridSortOrder::Ascending);
    EXPECT_EQ(ColumnTexts(Grid, 1), (std::vector<std::string>{"adler", "Ähre", "Bauer", "Müller", "Mumm", "Zander"}));
    Grid.SetSortOrder(1, TGridSortOrder::Descending);
    EXPECT_EQ(ColumnTexts(Grid, 1), (std::vector<std::string>{"Zander", "Mumm", "Müller", "Bauer", "Ähre", "adler"}));
}

TEST_F(GridSortGroupTest, IDsGivenAsTextSortAsTexts) {
    // Texts are compared character by character, so "100" lands between "10" and "11", and "8" and
    // "9" come after every text that begins with "1".
    Grid.SetSortOrder(3, TGridSortOrder::Ascending);
    EXPECT_EQ(ColumnTexts(Grid, 3), (std::vector<std::string>{"1", "10", "100", "11", "8", "9"}));
}

TEST_F(GridSortGroupTest, ACompareHookOrdersTheColumnItself) {
    Grid.SetSortOrder(4, TGridSortOrder::Ascending);
    // Without a hook the empty text sorts first and "-1" second, since "-" precedes the digits.
    EXPECT_EQ(ColumnTexts(Grid, 4), (std::vector<std::string>{"", "-1", "10", "2", "20", "3"}));
    // The hook maps a value without an integer, here the empty position, to -1, so "-1" and ""
    // tie. The expected result puts record 2 before record 3, their order in Source.Rows, even
    // though the previous sort had "" first.
    Grid.Column(4).SetCompare([](const TCellValue& a, const TCellValue& b) {
        const auto x = a.ToInteger().value_or(-1);
        const auto y = b.ToInteger().value_or(-1);
        return x < y ? -1 : (x > y ? 1 : 0);
    });
    // Setting the hook re-sorts at once; ties keep list order.
    EXPECT_EQ(ColumnTexts(Grid, 4), (std::vector<std::string>{"-1", "", "2", "3", "10", "20"}));
}

TEST_F(GridSortGroupTest, ShiftClickAddsAColumnAndAPlainClickReverses) {
    // A plain click sorts by Klasse ascending, and the first Shift+click appends Vorname ascending
    // as the second key.
    Grid.HeaderClicked(2, Qt::NoModifier);
    Grid.HeaderClicked(0, Qt::ShiftModifier);
    Grid.HeaderClicked(0, Qt::ShiftModifier); // second Shift+click reverses the added column
    // Traced: the 5a/5A block Anna, Carla, Dora, Frida, then the 5b block Bernd, Emil, each block
    // in descending Vorname order.
    EXPECT_EQ(Grid.SortedColumns(), (std::vector<int>{2, 0}));
    // "5A" and "5a" compare equal, so the first names decide among all of them.
    EXPECT_EQ(ColumnTexts(Grid, 0), (std::vector<std::string>{"Frida", "Dora", "Carla", "Anna", "Emil", "Bernd"}));
    // Control+click removes just that column from the sort keys and keeps the others.
    Grid.HeaderClicked(0, Qt::ControlModifier);
    EXPECT_EQ(Grid.SortedColumns(), (std::vector<int>{2}));
    // A plain click on the column that is the only sort key reverses its order instead of
    // restarting at ascending.
    Grid.HeaderClicked(2, Qt::NoModifier);
    EXPECT_EQ(Grid.Column(2).SortOrder(), TGridSortOrder::Descending);
    // A plain click on a different column replaces every existing sort key with that column.
    Grid.HeaderClicked(1, Qt::NoModifier);
    EXPECT_EQ(Grid.SortedColumns(), (std::vector<int>{1}));
}

TEST_F(GridSortGroupTest, GroupsByExactValueWithAGroupRowEach) {
    // Grouping compares values exactly, unlike sorting. Inside each group the Vorname descending
    // sort still orders the rows, and each group row reads caption, " : ", value.
    Grid.SetSortOrder(0, TGridSortOrder::Descending);
    Grid.GroupBy(2);
    std::vector<std::string> lines;
    // Group rows are turned into bracketed lines, so the expected list shows where each group
    // starts among the names.
    Grid.WalkRows([&](const TNotaroGrid::TViewRow& row) {
        lines.push_back(row.IsGroup ? "[" + row.GroupText.toStdString() + "]"
                                    : AnsiToQString(row.Values.at(0).TextValue()).toStdString());
    });
    // "5a" and "5A" are two classes: two groups, side by side.
    EXPECT_EQ(lines, (std::vector<std::string>{"[Klasse : 5a]", "Frida", "Carla", "Anna", "[Klasse : 5A]", "Dora",
                                               "[Klasse : 5b]", "Emil", "Bernd"}));
    // The grouped column leaves the headers, and the export sees what the screen shows.
    EXPECT_TRUE(Grid.Header()->isSectionHidden(2));
    std::vector<int> shown;
    for (const auto& column : Grid.VisibleColumns()) {
        shown.push_back(column.ID);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 3, 4}));
    // Ungrouping keeps the Vorname descending sort, giving Frida 5, Emil 4, Dora 3, Carla 2, Bernd
    // 1, Anna 0.
    Grid.Ungroup(2);
    EXPECT_FALSE(Grid.Header()->isSectionHidden(2));
    EXPECT_EQ(RecordOrder(Grid), (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

TEST_F(GridSortGroupTest, FocusingARecordInACollapsedGroupExpandsItAndShowsIt) {
    // Groups start collapsed after GroupBy, as the next check shows; record 4, Emil, sits in the
    // 5b group.
    Grid.GroupBy(2);
    const QModelIndex group = Grid.ViewModel()->IndexOfRecord(4).parent();
    ASSERT_TRUE(group.isValid());
    EXPECT_FALSE(Grid.View()->isExpanded(group));
    // The spy is created just before the change, so it counts only the emissions caused by
    // SetFocusedRecordIndex.
    QSignalSpy focus(&Grid, &TNotaroGrid::FocusedRecordChanged);
    Grid.SetFocusedRecordIndex(4);
    EXPECT_EQ(Grid.FocusedRecordIndex(), 4);
    EXPECT_TRUE(Grid.View()->isExpanded(group));
    // The current index lands on the focused column of the record's row, not on column 0.
    EXPECT_EQ(Grid.View()->currentIndex(), Grid.ViewModel()->IndexOfRecord(4, Grid.FocusedColumn()));
    ASSERT_EQ(focus.count(), 1);
    EXPECT_EQ(focus.at(0).at(0).toInt(), 4);
    // -1 clears the focus.
    Grid.SetFocusedRecordIndex(-1);
    EXPECT_EQ(Grid.FocusedRecordIndex(), -1);
}

TEST_F(GridSortGroupTest, TheFocusedRecordStaysWithItsObjectThroughSortingAndGrouping) {
    // Record 3 is Dora, surname "Ähre", in group 5A.
    Grid.SetFocusedRecordIndex(3);
    QSignalSpy focus(&Grid, &TNotaroGrid::FocusedRecordChanged);
    // Re-sorting moves her row, but the focus follows the record index.
    Grid.SetSortOrder(1, TGridSortOrder::Ascending);
    EXPECT_EQ(Grid.FocusedRecordIndex(), 3);
    Grid.GroupBy(2);
    EXPECT_EQ(Grid.FocusedRecordIndex(), 3);
    // Grouping opens the group holding the focused record, so that record stays visible.
    EXPECT_TRUE(Grid.View()->isExpanded(Grid.ViewModel()->IndexOfRecord(3).parent()));
    Grid.GroupBy(1, 0);
    Grid.ClearGrouping();
    EXPECT_EQ(Grid.FocusedRecordIndex(), 3);
    EXPECT_EQ(focus.count(), 0); // the same object stayed focused all along
    // The record index still addresses the same object in the list, wherever its row is.
    EXPECT_EQ(Grid.ViewModel()->IndexOfRecord(3, 1).data().toString(), QStringLiteral("Ähre"));
}

TEST_F(GridSortGroupTest, ExpansionSurvivesRegrouping) {
    Grid.GroupBy(2);
    // groupOf looks the group index up again after each re-sort, so no check relies on an index
    // taken before the view changed.
    const auto groupOf = [&](int record) { return Grid.ViewModel()->IndexOfRecord(record).parent(); };
    // Record 1, Bernd, is in 5b; only that group is opened by hand.
    Grid.View()->expand(groupOf(1)); // 5b
    Grid.SetSortOrder(0, TGridSortOrder::Descending);
    EXPECT_TRUE(Grid.View()->isExpanded(groupOf(1)));
    // Record 3, Dora, is in 5A, which was never opened, so it stays closed through the re-sort.
    EXPECT_FALSE(Grid.View()->isExpanded(groupOf(3)));
    Grid.ExpandAll();
    // After ExpandAll, even the 5A group keeps its open state across the next sort.
    Grid.SetSortOrder(0, TGridSortOrder::Ascending);
    EXPECT_TRUE(Grid.View()->isExpanded(groupOf(3)));
    Grid.CollapseAll();
    EXPECT_FALSE(Grid.View()->isExpanded(groupOf(1)));
}

TEST_F(GridSortGroupTest, DataChangedAfterADeletionShowsTheNewListAndKeepsTheFocusInPlace) {
    // Ascending Vorname gives Anna 0, Bernd 1, Carla 2, Dora 3, Emil 4, Frida 5, one row each.
    Grid.SetSortOrder(0, TGridSortOrder::Ascending);
    Grid.SetFocusedRecordIndex(2); // Carla, third row
    QSignalSpy focus(&Grid, &TNotaroGrid::FocusedRecordChanged);
    // Removing Carla shifts every later record index down by one; the grid is told only through
    // the following DataChanged.
    Source.Rows.erase(Source.Rows.begin() + 2);
    Source.DataChanged();
    EXPECT_EQ(Grid.RecordCount(), 5);
    EXPECT_EQ(Grid.ViewModel()->rowCount(), 5);
    // The third row now holds Dora, which is record 2 of the new list; the frame is told, since the object
    // behind index 2 changed.
    EXPECT_EQ(Grid.FocusedRecordIndex(), 2);
    EXPECT_EQ(ColumnTexts(Grid, 0), (std::vector<std::string>{"Anna", "Bernd", "Dora", "Emil", "Frida"}));
    ASSERT_EQ(focus.count(), 1);

    // Record 4 is now Frida, the last of five rows.
    Grid.SetFocusedRecordIndex(4);
    Source.Rows.pop_back();
    Source.DataChanged();
    EXPECT_EQ(Grid.FocusedRecordIndex(), 3); // the last row, when the focused one was the last
    // An empty list leaves no record to focus.
    Source.Rows.clear();
    Source.DataChanged();
    EXPECT_EQ(Grid.FocusedRecordIndex(), -1);
    EXPECT_EQ(Grid.ViewModel()->rowCount(), 0);
    Source.Rows.push_back({T("Gustav"), T("Neu"), T("6c"), T("7"), T("1")});
    Source.DataChanged();
    EXPECT_EQ(Grid.FocusedRecordIndex(), 0); // the first row of a list that was empty
}

TEST_F(GridSortGroupTest, ADestroyedDataSourceLeavesTheGridEmpty) {
    {
        // The inner scope destroys this source at its closing brace while the grid is still bound
        // to it.
        TTableSource temporary;
        temporary.Rows = {{T("x")}, {T("y")}};
        Grid.SetDataSource(&temporary);
        EXPECT_EQ(Source.Client(), nullptr); // the old source was unbound
        EXPECT_EQ(Grid.RecordCount(), 2);
    }
    // Destroying the bound source unbinds it, so the grid reports no source, no records and no
    // focus.
    EXPECT_EQ(Grid.DataSource(), nullptr);
    EXPECT_EQ(Grid.RecordCount(), 0);
    EXPECT_EQ(Grid.FocusedRecordIndex(), -1);
    Grid.resize(400, 200);
    EXPECT_FALSE(Grid.grab().isNull()); // painting reads nothing from the dead source

    // A source is bound to one grid at a time: binding it elsewhere empties the first grid.
    TNotaroGrid other;
    other.AddColumn({.Caption = QStringLiteral("A")});
    // Binding Source to other after Grid moves it, because one source serves one grid at a time.
    Grid.SetDataSource(&Source);
    other.SetDataSource(&Source);
    EXPECT_EQ(Grid.RecordCount(), 0);
    EXPECT_EQ(other.RecordCount(), 6);
    // DataChanged reaches only the grid the source is bound to, so other keeps all six records.
    Source.DataChanged();
    EXPECT_EQ(other.RecordCount(), 6);
}

TEST_F(GridSortGroupTest, ModelsPassQtsModelTests) {
    Grid.Column(0).SetEditable(true);
    // In Fatal mode a tester stops the test at the first broken model rule. Both testers are
    // children of Grid, which deletes them.
    const auto fatal = QAbstractItemModelTester::FailureReportingMode::Fatal;
    auto* sourceTester = new QAbstractItemModelTester(Grid.SourceModel(), fatal, &Grid);
    auto* viewTester = new QAbstractItemModelTester(Grid.ViewModel(), fatal, &Grid);
    // The calls below run regrouping, expanding, re-sorting, a row removal, an edit and unbinding
    // while both testers watch every signal the models emit.
    Grid.GroupBy(2);
    Grid.GroupBy(1);
    Grid.ExpandAll();
    Grid.SetSortOrder(0, TGridSortOrder::Descending);
    Source.Rows.pop_back();
    Source.DataChanged();
    Grid.Ungroup(2);
    Grid.SetFocusedRecordIndex(1);
    Grid.SourceModel()->setData(Grid.SourceModel()->index(1, 0), QVariant::fromValue(TCellValue::Text("Zoe")),
                                CellValueRole);
    QApplication::processEvents();
    Grid.SetDataSource(nullptr);
    // These checks only keep the tester pointers in use, since a violation would already have
    // stopped the run.
    EXPECT_NE(sourceTester, nullptr);
    EXPECT_NE(viewTester, nullptr);
}

TEST_F(GridSortGroupTest, AnEditOfASortedColumnMovesTheRowAndKeepsTheFocus) {
    // The column must be editable for setData to be accepted.
    Grid.Column(0).SetEditable(true);
    Grid.SetSortOrder(0, TGridSortOrder::Ascending);
    Grid.SetFocusedRecordIndex(0);
    // Record 0, Anna, is the first row; renaming her to "Zora" must send her row to the bottom.
    EXPECT_TRUE(Grid.ViewModel()->setData(Grid.ViewModel()->IndexOfRecord(0, 0),
                                          QVariant::fromValue(TCellValue::Text("Zora")), CellValueRole));
    QApplication::processEvents(); // the rows move once the edit is over
    EXPECT_EQ(ColumnTexts(Grid, 0).back(), "Zora");
    // The focus stays with record 0 even though its row moved.
    EXPECT_EQ(Grid.FocusedRecordIndex(), 0);
}

TEST_F(GridSortGroupTest, UpdatesAreHeldBackUntilTheLastEndUpdate) {
    // BeginUpdate and EndUpdate nest like a counter. Only the final EndUpdate re-enables painting
    // and applies the sort and grouping requested meanwhile.
    Grid.BeginUpdate();
    Grid.BeginUpdate();
    EXPECT_FALSE(Grid.updatesEnabled());
    Grid.SetSortOrder(0, TGridSortOrder::Descending);
    Grid.GroupBy(2);
    EXPECT_EQ(RecordOrder(Grid), (std::vector<int>{0, 1, 2, 3, 4, 5})); // not yet sorted
    Grid.EndUpdate();
    EXPECT_EQ(RecordOrder(Grid), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    Grid.EndUpdate();
    EXPECT_TRUE(Grid.updatesEnabled());
    // Traced: 5a with Frida 5, Carla 2, Anna 0, then 5A with Dora 3, then 5b with Emil 4, Bernd 1.
    EXPECT_EQ(RecordOrder(Grid), (std::vector<int>{5, 2, 0, 3, 4, 1}));
    Grid.EndUpdate(); // one too many does nothing
    EXPECT_TRUE(Grid.updatesEnabled());
}

TEST_F(GridSortGroupTest, DraggingAHeaderIntoTheGroupByBoxGroupsAndOutOfItUngroups) {
    Grid.SetGroupByBoxVisible(true);
    Grid.resize(600, 300);
    Grid.show();
    QApplication::processEvents();
    TGroupByBox& box = *Grid.GroupByBox();

    // drop sends a drag-enter and then a drop, both carrying the column's drag data, and succeeds
    // only if the target accepts both. fromBox marks data that comes from the group-by box.
    const auto drop = [&](QWidget& target, int column, bool fromBox, QPoint at) {
        QMimeData mime;
        mime.setData(TGridHeader::ColumnMimeType(), Grid.ColumnDragData(column, fromBox));
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        QDropEvent dropped(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    };
    // The first drop into the empty box groups by Klasse.
    EXPECT_TRUE(drop(box, 2, false, {5, 5}));
    EXPECT_TRUE(drop(box, 1, false, {5, 5})); // dropped left of the Klasse button: the outer level
    EXPECT_EQ(Grid.GroupedColumns(), (std::vector<int>{1, 2}));
    // After two groupings a column button sits near the top-left corner of the box.
    EXPECT_NE(box.ColumnAt(box.rect().topLeft() + QPoint(8, 8)), -1);

    QMimeData foreign; // a column of another grid is refused
    TNotaroGrid other;
    other.AddColumn({.Caption = QStringLiteral("A")});
    foreign.setData(TGridHeader::ColumnMimeType(), other.ColumnDragData(0, false));
    EXPECT_EQ(Grid.ParseColumnDrag(&foreign).Column, -1);

    // A column dragged from the box onto the header viewport is ungrouped, which leaves Klasse as
    // the only grouping.
    EXPECT_TRUE(drop(*Grid.Header()->viewport(), 1, true, {3, 3}));
    EXPECT_EQ(Grid.GroupedColumns(), (std::vector<int>{2}));
    EXPECT_FALSE(drop(*Grid.Header()->viewport(), 0, false, {3, 3})); // headers only take columns from the box
}

// The menu key (or Shift+F10) in the rows opens the focused column's header menu: grouping and ungrouping without
// a mouse.
TEST_F(GridSortGroupTest, TheMenuKeyGroupsAndUngroupsByTheFocusedColumn) {
    Grid.resize(600, 300);
    Grid.show();
    QApplication::processEvents();
    Grid.SetFocusedColumn(2); // Klasse
    // The single-shot timer fires inside the popup's event loop, once the menu is open. It
    // triggers the action whose text matches and closes the menu, and found records whether that
    // text was present.
    const auto choose = [&](const QString& text) {
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu != nullptr) {
                for (QAction* action : menu->actions()) {
                    if (action->text() == text) {
                        found = true;
                        action->trigger();
                    }
                }
                menu->close();
            }
        });
        // The Keyboard reason stands for the menu key; sent to the viewport, it opens the header
        // menu of the focused column.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              Grid.View()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(Grid.View()->viewport(), &key);
        return found;
    };
    EXPECT_TRUE(choose(QStringLiteral("Nach dieser Spalte gruppieren")));
    EXPECT_EQ(Grid.GroupedColumns(), (std::vector<int>{2}));
    EXPECT_TRUE(choose(QStringLiteral("Gruppierung nach „Klasse“ aufheben")));
    EXPECT_TRUE(Grid.GroupedColumns().empty());
    // The keys themselves, where the platform does not turn them into a context menu event.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        bool found = false;
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                found = true;
                menu->close();
            }
        });
        // Each key must open a popup of its own, because found starts false again for every key.
        QTest::keyClick(Grid.View(), key, modifiers);
        EXPECT_TRUE(found) << key;
    }
}

TEST_F(GridSortGroupTest, DoubleClickReportsTheRecordUnderTheMouse) {
    // Descending Vorname puts Frida, record 5, on the top row.
    Grid.SetSortOrder(0, TGridSortOrder::Descending);
    Grid.resize(600, 300);
    Grid.show();
    QApplication::processEvents();
    QSignalSpy clicks(&Grid, &TNotaroGrid::DoubleClicked);
    const QRect first = Grid.View()->visualRect(Grid.ViewModel()->index(0, 1));
    QTest::mouseDClick(Grid.View()->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseDClick(Grid.View()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(5, Grid.View()->viewport()->height() - 5));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 5); // Frida's row is on top
    EXPECT_EQ(clicks.at(1).at(0).toInt(), -1);
    // The first double-click also focused its record, and the click on empty space left the focus
    // there.
    EXPECT_EQ(Grid.FocusedRecordIndex(), 5);
}

TEST(Grid, TheFixedTextsAreTheProgramsOwn) {
    // Comparing the full strings catches any change to these texts.
    EXPECT_EQ(TNotaroGrid::GroupByBoxHint(),
              QStringLiteral("Ziehen Sie ein Spalte hierher, um nach dieser Spalte zur gruppieren."));
    EXPECT_EQ(TNotaroGrid::EmptyText(), QStringLiteral(" "));
}

// A big list: only painted rows are read, and sorting reads each key once per record.
TEST(Grid, ReadsOnlyWhatItPaintsAndSortsWithOneReadPerRecordAndKey) {
    TNotaroGrid grid;
    for (int c = 0; c < 4; ++c) {
        grid.AddColumn({.ObjectName = QStringLiteral("c%1").arg(c), .Caption = QStringLiteral("C%1").arg(c)});
    }
    TTableSource source;
    const int count = 20000;
    for (int r = 0; r < count; ++r) {
        // Column 0 holds r as an integer, column 1 a text "n" plus a number computed from r,
        // column 2 r mod 10, and column 3 a constant. For r = 0 the text is "n0", which sorts
        // first.
        source.Rows.push_back({I(r), TCellValue::Text("n" + std::to_string((r * 7919) % count)), I(r % 10), T("x")});
    }
    grid.resize(600, 400);
    grid.show();
    grid.SetDataSource(&source);
    QApplication::processEvents();
    static_cast<void>(grid.grab());
    // The row count is the rows that fit the viewport plus two partly shown. The bound allows
    // three reads per painted cell across the four columns, plus a fixed margin.
    const int visibleRows = grid.View()->viewport()->height() / grid.View()->sizeHintForRow(0) + 2;
    EXPECT_LE(source.Reads, 3 * visibleRows * 4 + 64) << "reads beyond the painted rows";

    source.Reads = 0;
    // Sorting must read column 1 of each of the 20000 records at least once, and at most once plus
    // what repainting reads.
    grid.SetSortOrder(1, TGridSortOrder::Ascending);
    EXPECT_GE(source.Reads, count);
    EXPECT_LE(source.Reads, count + 3 * visibleRows * 4 + 64);
    EXPECT_EQ(grid.ViewModel()->index(0, 1).data().toString(), QStringLiteral("n0"));
}

} // namespace

namespace {

TEST_F(GridSortGroupTest, ClickingHeadersSorts) {
    Grid.resize(600, 300);
    Grid.show();
    QApplication::processEvents();
    QHeaderView* header = Grid.Header();
    // click aims at the middle of a section in viewport coordinates, then lets queued events run
    // so the sort is applied before the checks.
    const auto click = [&](int column, Qt::KeyboardModifiers modifiers) {
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, centre);
        QApplication::processEvents();
    };
    click(1, Qt::NoModifier);
    EXPECT_EQ(Grid.SortedColumns(), (std::vector<int>{1}));
    EXPECT_EQ(ColumnTexts(Grid, 1).front(), "adler");
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(Grid.SortedColumns(), (std::vector<int>{1, 2}));
    // A plain click on a column that is already one of several keys drops the other keys.
    click(1, Qt::NoModifier);
    EXPECT_EQ(Grid.SortedColumns(), (std::vector<int>{1}));
}

} // namespace
