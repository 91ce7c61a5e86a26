// A grid that takes entries, grouped: whatever brings the cursor into it or moves it, it lands on a pupil's row
// in the column it came from, and every key typed either reaches the pupil it was typed for or is refused with a
// notice. A list to pick from keeps its group rows.

#include "GridTestHelpers.h"

#include "grid/GridDelegate.h"
#include "ui/MessageBox.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

enum { Name, Klasse, Note, Merkmal };

// Five pupils of three classes, grouped by class and sorted by name:
//   5a: Adler 1, Bauer 3;  5b: Kern 4, Zander 0;  6c: Mumm 2.
class GroupedEntryTest : public ::testing::Test {
public:
    void SetUp() override {
        Grid.AddColumn({.ObjectName = QStringLiteral("colName"), .Caption = QStringLiteral("Name")});
        Grid.AddColumn({.ObjectName = QStringLiteral("colKlasse"), .Caption = QStringLiteral("Klasse")});
        Grid.AddColumn({.ObjectName = QStringLiteral("colNote"),
                        .Caption = QStringLiteral("Note"),
                        .Editor = TGridEditorKind::PickList,
                        .Editable = true});
        Grid.AddColumn(
            {.ObjectName = QStringLiteral("colMerkmal"), .Caption = QStringLiteral("Merkmal"), .Editable = true});
        Grid.Column(Note).SetPickItems({{"1", nullptr}, {"2", nullptr}, {"3", nullptr}});
        Source.Rows = {{T("Zander"), T("5b"), T(""), T("")},
                       {T("Adler"), T("5a"), T(""), T("")},
                       {T("Mumm"), T("6c"), T(""), T("")},
                       {T("Bauer"), T("5a"), T(""), T("")},
                       {T("Kern"), T("5b"), T(""), T("")}};
        Other.Rows = Source.Rows;
        Tester = std::make_unique<QAbstractItemModelTester>(Grid.ViewModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        Grid.SetDataSource(&Source);
        Grid.SetSortOrder(Name, TGridSortOrder::Ascending);
        Grid.GroupBy(Klasse);
        ShowActive(Grid);
    }

    void Focus(int record, int column) {
        Grid.SetFocusedRecordIndex(record);
        Grid.SetFocusedColumn(column);
        ASSERT_EQ(Grid.FocusedRecordIndex(), record);
        ASSERT_EQ(Grid.FocusedColumn(), column);
    }
    // The group row of a class (top level, in the order shown).
    QModelIndex Group(int row) const { return Grid.ViewModel()->index(row, 0); }
    bool Open(int row) const { return Grid.View()->isExpanded(Group(row)); }
    bool OnGroupRow() const { return Grid.ViewModel()->IsGroupRow(Grid.View()->currentIndex()); }
    // A click on a group row's text, as the teacher reaches it with the mouse.
    void Click(const QModelIndex& group) {
        const QRect rect = Grid.View()->visualRect(group);
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(Grid.View()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QApplication::processEvents();
        ASSERT_TRUE(OnGroupRow());
        ASSERT_EQ(Grid.View()->currentIndex().siblingAtColumn(0), group);
    }
    std::vector<std::pair<int, std::string>> Written(int column) const {
        std::vector<std::pair<int, std::string>> written;
        for (const TTableSource::TWrite& write : Source.Writes) {
            if (write.Column == column) {
                written.emplace_back(write.Record, write.Value.ToText());
            }
        }
        return written;
    }

    TMessageBoxRecorder Boxes;
    TTableSource Source;
    TTableSource Other;
    TNotaroGrid Grid;
    std::unique_ptr<QAbstractItemModelTester> Tester; // goes before the grid whose model it watches
};

// Each way into the grid, with the cursor before it in "Merkmal" on Zander, then moved off any pupil's row.
struct TEnterCase {
    const char* Name;
    std::function<void(GroupedEntryTest&)> Enter;
    int Record; // where the cursor lands: the first pupil in the order shown, or in the group it was on
    friend void PrintTo(const TEnterCase& c, std::ostream* out) { *out << c.Name; }
};

class GroupedEntry : public GroupedEntryTest, public ::testing::WithParamInterface<TEnterCase> {};

TEST_P(GroupedEntry, LandsOnAPupilInTheColumnItCameFromAndTypingReachesThatPupil) {
    Focus(0, Merkmal);
    Grid.CollapseAll();
    GetParam().Enter(*this);
    ASSERT_FALSE(OnGroupRow());
    const TTableSource* source = static_cast<const TTableSource*>(Grid.DataSource());
    EXPECT_EQ(Grid.FocusedRecordIndex(), GetParam().Record);
    EXPECT_EQ(Grid.FocusedColumn(), Merkmal);
    EXPECT_TRUE(Grid.View()->visualRect(Grid.View()->currentIndex()).isValid()) << "its group is open";
    EXPECT_EQ(QApplication::focusWidget(), Grid.View());

    Type(QStringLiteral("gut"));
    Press(Qt::Key_Down);
    ASSERT_EQ(source->Writes.size(), 1U);
    EXPECT_EQ(source->Writes[0].Record, GetParam().Record);
    EXPECT_EQ(source->Writes[0].Value, T("gut"));
    EXPECT_TRUE(Boxes.Shown().empty());
}

QWidget* ElsewhereFocused(GroupedEntryTest& test) {
    auto* elsewhere = new QLineEdit(&test.Grid);
    elsewhere->show();
    elsewhere->setFocus();
    QApplication::processEvents();
    return elsewhere;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GroupedEntry,
    ::testing::Values(TEnterCase{"BindingAnotherSource",
                                 [](GroupedEntryTest& fixture) { fixture.Grid.SetDataSource(&fixture.Other); }, 1},
                      TEnterCase{"BindingAfterNone",
                                 [](GroupedEntryTest& fixture) {
                                     fixture.Grid.SetDataSource(nullptr);
                                     fixture.Grid.SetDataSource(&fixture.Other);
                                 },
                                 1},
                      TEnterCase{"TabWhileOnAGroupRow",
                                 [](GroupedEntryTest& fixture) {
                                     fixture.Grid.View()->setCurrentIndex(fixture.Group(1));
                                     ElsewhereFocused(fixture);
                                     fixture.Grid.setFocus(Qt::TabFocusReason);
                                 },
                                 4},
                      TEnterCase{"TabWithNoCursor",
                                 [](GroupedEntryTest& fixture) {
                                     ElsewhereFocused(fixture);
                                     fixture.Grid.SetFocusedRecordIndex(-1);
                                     fixture.Grid.setFocus(Qt::TabFocusReason);
                                 },
                                 1},
                      TEnterCase{"RegroupingOnAGroupRow",
                                 [](GroupedEntryTest& fixture) {
                                     fixture.Grid.View()->setCurrentIndex(fixture.Group(1));
                                     fixture.Grid.SetGroupOrder(Klasse, TGridSortOrder::Descending); // 6c, 5b, 5a
                                 },
                                 4},
                      TEnterCase{"UngroupingOnAGroupRow",
                                 [](GroupedEntryTest& fixture) {
                                     fixture.Grid.View()->setCurrentIndex(fixture.Group(2));
                                     fixture.Grid.Ungroup(Klasse);
                                     fixture.Grid.GroupBy(Klasse);
                                 },
                                 1},
                      TEnterCase{"ReadingTheListAgainOnAGroupRow",
                                 [](GroupedEntryTest& fixture) {
                                     fixture.Grid.View()->setCurrentIndex(fixture.Group(2));
                                     fixture.Source.DataChanged();
                                 },
                                 2}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(GroupedEntryTest, TypedDownAColumnThroughClosedGroupsEveryMarkReachesItsPupil) {
    Focus(1, Note);
    Grid.CollapseAll(); // the cursor's own row is hidden now, as after a click on its group's arrow
    ASSERT_FALSE(Open(0));
    const char* marks[] = {"1", "2", "3", "1", "2"};
    for (const char* mark : marks) {
        Type(QString::fromLatin1(mark));
        ASSERT_TRUE(Grid.View()->Editing()) << mark;
        Press(Qt::Key_Down); // commits; at a class's end over its group row into the next class
        ASSERT_FALSE(OnGroupRow()) << mark;
        EXPECT_EQ(Grid.FocusedColumn(), Note) << mark;
    }
    EXPECT_TRUE(Open(0) && Open(1) && Open(2));
    EXPECT_EQ(Grid.FocusedRecordIndex(), 2) << "Down on the last row stays";
    const std::vector<std::pair<int, std::string>> expected = {{1, "1"}, {3, "2"}, {4, "3"}, {0, "1"}, {2, "2"}};
    EXPECT_EQ(Written(Note), expected);

    // And back up, without an editor: every pupil, no group row.
    Grid.CollapseAll();
    std::vector<int> visited;
    for (int i = 0; i < 5; ++i) {
        Press(Qt::Key_Up);
        ASSERT_FALSE(OnGroupRow());
        EXPECT_EQ(Grid.FocusedColumn(), Note);
        visited.push_back(Grid.FocusedRecordIndex());
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 4, 3, 1, 1}));
    EXPECT_TRUE(Boxes.Shown().empty());
}

// The other keys that move the cursor by rows: none stops on a group row.
struct TKeyCase {
    const char* Name;
    int Record; // where the cursor starts, all groups but its own closed
    int Column;
    bool EnterMoves; // Enter goes on to the next cell
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int ToRecord;
    int ToColumn;
    friend void PrintTo(const TKeyCase& c, std::ostream* out) { *out << c.Name; }
};

class GroupedKeys : public GroupedEntryTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(GroupedKeys, NeverStopOnAGroupRow) {
    const TKeyCase& c = GetParam();
    Grid.SetEnterMovesToNextCell(c.EnterMoves);
    Grid.CollapseAll();
    Focus(c.Record, c.Column);
    Press(c.Key, c.Modifiers);
    ASSERT_FALSE(OnGroupRow());
    EXPECT_EQ(Grid.FocusedRecordIndex(), c.ToRecord);
    EXPECT_EQ(Grid.FocusedColumn(), c.ToColumn);
    EXPECT_TRUE(Grid.View()->visualRect(Grid.View()->currentIndex()).isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GroupedKeys,
    ::testing::Values(TKeyCase{"CtrlEnd", 1, Note, false, Qt::Key_End, Qt::ControlModifier, 2, Note},
                      TKeyCase{"CtrlHome", 2, Merkmal, false, Qt::Key_Home, Qt::ControlModifier, 1, Merkmal},
                      TKeyCase{"PageDown", 1, Note, false, Qt::Key_PageDown, Qt::NoModifier, 2, Note},
                      TKeyCase{"PageUp", 2, Note, false, Qt::Key_PageUp, Qt::NoModifier, 1, Note},
                      TKeyCase{"TabFromARowsEnd", 3, Merkmal, false, Qt::Key_Tab, Qt::NoModifier, 4, Name},
                      TKeyCase{"BacktabFromARowsStart", 4, Name, false, Qt::Key_Backtab, Qt::NoModifier, 3, Merkmal},
                      TKeyCase{"EnterToTheNextCell", 3, Merkmal, true, Qt::Key_Return, Qt::NoModifier, 4, Note},
                      TKeyCase{"AltDownOffAPickList", 3, Merkmal, false, Qt::Key_Down, Qt::AltModifier, 4, Merkmal}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(GroupedEntryTest, AnEditorLeftWithTheKeysThatMoveOnLandsOnAPupil) {
    Grid.SetEnterMovesToNextCell(true);
    Grid.CollapseAll();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Down}) {
        Source.Writes.clear();
        Source.Rows[3][Merkmal] = T("");
        Focus(3, Merkmal); // Bauer, the last of 5a
        Type(QStringLiteral("x"));
        Press(key);
        ASSERT_FALSE(OnGroupRow()) << key;
        EXPECT_EQ(Grid.FocusedRecordIndex(), 4) << key;
        EXPECT_EQ(Written(Merkmal), (std::vector<std::pair<int, std::string>>{{3, "x"}})) << key;
    }
}

TEST_F(GroupedEntryTest, AKeyTypedOnAGroupRowGoesIntoItsFirstPupilInTheColumnItCameFrom) {
    Focus(3, Note);
    Click(Group(1)); // 5b
    Type(QStringLiteral("2"));
    ASSERT_TRUE(Grid.View()->Editing());
    EXPECT_EQ(Grid.FocusedRecordIndex(), 4);
    EXPECT_EQ(Grid.FocusedColumn(), Note);
    Press(Qt::Key_Return);

    // A group closed with Enter on its row opens again for the key typed there.
    Grid.ExpandAll();
    Click(Group(2)); // 6c
    Press(Qt::Key_Return);
    ASSERT_FALSE(Open(2));
    ASSERT_TRUE(OnGroupRow());
    Type(QStringLiteral("3"));
    EXPECT_TRUE(Open(2));
    Press(Qt::Key_Return);
    EXPECT_EQ(Written(Note), (std::vector<std::pair<int, std::string>>{{4, "2"}, {2, "3"}}));
    EXPECT_TRUE(Boxes.Shown().empty());

    // Enter on a group row still opens and closes it, and Down from there goes into its first pupil.
    Click(Group(0));
    Press(Qt::Key_Return);
    EXPECT_FALSE(Open(0));
    Press(Qt::Key_Return);
    EXPECT_TRUE(Open(0));
    Press(Qt::Key_Down);
    EXPECT_EQ(Grid.FocusedRecordIndex(), 1);
    EXPECT_EQ(Grid.FocusedColumn(), Note);
}

TEST_F(GroupedEntryTest, AKeyThatCannotGoInIsRefusedWithANotice) {
    // The column the cursor came from takes no entry.
    Focus(3, Name);
    Click(Group(1));
    Type(QStringLiteral("2"));
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_EQ(Boxes.Shown()[0].Caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Information);
    EXPECT_TRUE(Boxes.Shown()[0].Text.startsWith(QStringLiteral("„2“ wurde nicht eingegeben.")))
        << Boxes.Shown()[0].Text.toStdString();
    EXPECT_TRUE(Boxes.Shown()[0].Text.contains(QStringLiteral("„Name“")));
    EXPECT_FALSE(Grid.View()->Editing());
    EXPECT_EQ(Grid.FocusedRecordIndex(), 4) << "the cursor shows where the key would have gone";
    EXPECT_TRUE(Source.Writes.empty());

    // A grid without rows.
    Boxes.Clear();
    TTableSource empty;
    Grid.SetDataSource(&empty);
    Type(QStringLiteral("3"));
    ASSERT_EQ(Boxes.Shown().size(), 1U);
    EXPECT_TRUE(Boxes.Shown()[0].Text.startsWith(QStringLiteral("„3“ wurde nicht eingegeben.")));
}

// A list to pick from (no editable column) walks its group rows as a tree does and finds by typing on them.
TEST(GroupedPickList, KeepsItsGroupRows) {
    TMessageBoxRecorder boxes;
    TNotaroGrid grid;
    grid.AddColumn({.ObjectName = QStringLiteral("colName"), .Caption = QStringLiteral("Name")});
    grid.AddColumn({.ObjectName = QStringLiteral("colKlasse"), .Caption = QStringLiteral("Klasse")});
    TTableSource source;
    source.Rows = {{T("Zander"), T("5b")}, {T("Adler"), T("5a")}, {T("Kern"), T("5b")}};
    grid.SetDataSource(&source);
    grid.GroupBy(1);
    ShowActive(grid);
    grid.CollapseAll();
    TTableSource again;
    again.Rows = source.Rows;
    grid.SetDataSource(&again);
    const QModelIndex first = grid.ViewModel()->index(0, 0);
    EXPECT_EQ(grid.View()->currentIndex().siblingAtColumn(0), first) << "bound, it stops on the first group";
    grid.View()->clearFocus();
    grid.View()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid.View()->currentIndex().siblingAtColumn(0), first) << "and so it does when entered";
    Press(Qt::Key_Down);
    EXPECT_EQ(grid.View()->currentIndex().siblingAtColumn(0), grid.ViewModel()->index(1, 0)) << "the next group";
    EXPECT_FALSE(grid.View()->isExpanded(grid.ViewModel()->index(1, 0)));
    Type(QStringLiteral("k"));
    EXPECT_EQ(grid.FocusedRecordIndex(), 2) << "found";
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
