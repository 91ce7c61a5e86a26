/*
 * Drives a TNotaroGrid with simulated keys and focus changes to test editing in the cells against
 * a TTableSource, which records each SetValue in Writes. Typing or F2 opens an editor. The value
 * is written once, when Enter, Tab, an arrow or a focus change commits it; Escape or an unchanged
 * edit writes nothing. The column's editor kind decides how text becomes a value, and read-only or
 * unfocusable columns are refused or passed over. A source that throws ERefusedEntry makes the
 * grid show the message and put the cursor back in the cell.
 */
#include "GridTestHelpers.h"

#include "grid/GridDelegate.h"
#include "grid/GridEditors.h"
#include "ui/MessageBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The enumerators follow the order in which SetUp adds the columns, so they serve directly as the
// column indices in Focus, Writes and Rows.
enum { Name, Note, Anzahl, Merkmal, Datum, Tutor, Bemerkung };

// A course list as the marks grids show it: read-only name, a mark pick list, an integer, free text, a date,
// a column that cannot be focused and a memo.
class GridEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Grid.AddColumn({.ObjectName = QStringLiteral("colName"), .Caption = QStringLiteral("Name")});
        Grid.AddColumn({.ObjectName = QStringLiteral("colNote"),
                        .Caption = QStringLiteral("Note"),
                        .Editor = TGridEditorKind::PickList,
                        .Editable = true});
        Grid.AddColumn({.ObjectName = QStringLiteral("colAnzahl"),
                        .Caption = QStringLiteral("Anzahl"),
                        .Editor = TGridEditorKind::SpinEdit,
                        .Editable = true});
        Grid.AddColumn(
            {.ObjectName = QStringLiteral("colMerkmal"), .Caption = QStringLiteral("Merkmal"), .Editable = true});
        Grid.AddColumn({.ObjectName = QStringLiteral("colDatum"),
                        .Caption = QStringLiteral("Datum"),
                        .Editor = TGridEditorKind::Date,
                        .Editable = true});
        Grid.AddColumn(
            {.ObjectName = QStringLiteral("colTutor"), .Caption = QStringLiteral("Tutor"), .Focusable = false});
        Grid.AddColumn({.ObjectName = QStringLiteral("colBemerkung"),
                        .Caption = QStringLiteral("Bemerkung"),
                        .Editor = TGridEditorKind::Memo,
                        .Editable = true,
                        .Width = 160});
        // Row 0 has a value in every column. Row 1 holds an empty mark, a Null count and NoDate.
        // Row 2 holds a negative count and a Null date. Tests pick the row whose contents suit the
        // case.
        Source.Rows = {
            {T("Deutsch"), T("2"), I(3), T("bili"), TCellValue::Date(36526.0), T("Hr. A"), T("gut")},
            {T("Mathematik"), T(""), TCellValue(), T(""), TCellValue::Date(TCellValue::NoDate), T("Fr. B"), T("")},
            {T("Englisch"), T("1"), I(-1), T("x"), TCellValue(), T("Hr. C"), T("")},
        };
        Grid.SetDataSource(&Source);
        ShowActive(Grid);
    }

    // Focuses a cell without editing it.
    void Focus(int record, int column) {
        // Both coordinates are asserted, so an attempt to focus a cell the grid will not focus
        // fails right here rather than later in the test.
        Grid.SetFocusedRecordIndex(record);
        Grid.SetFocusedColumn(column);
        ASSERT_EQ(Grid.FocusedRecordIndex(), record);
        ASSERT_EQ(Grid.FocusedColumn(), column);
    }
    bool Editing() const { return Grid.View()->Editing(); }

    TNotaroGrid Grid;
    TTableSource Source;
};

// The first typed character replaces the cell's old text instead of being added to it. The source
// sees nothing until Return. Without SetEnterMovesToNextCell, the cursor stays on the same cell
// after the commit.
TEST_F(GridEditTest, TypingStartsAnEditThatEnterCommitsWithOneSetValue) {
    Focus(0, Merkmal);
    Type(QStringLiteral("abc"));
    ASSERT_TRUE(Editing());
    EXPECT_TRUE(Source.Writes.empty()); // nothing is stored while typing
    Press(Qt::Key_Return);
    EXPECT_FALSE(Editing());
    ASSERT_EQ(Source.Writes.size(), 1U);
    EXPECT_EQ(Source.Writes[0].Record, 0);
    EXPECT_EQ(Source.Writes[0].Column, Merkmal);
    EXPECT_EQ(Source.Writes[0].Value, TCellValue::Text("abc")); // typing replaced the old text
    EXPECT_EQ(Grid.FocusedColumn(), Merkmal);                   // without the option Enter stays in the cell
    EXPECT_EQ(Grid.FocusedRecordIndex(), 0);
}

// The first part checks three ways to end an edit without a write: Escape right after F2, Return
// on an unchanged text, and Escape after typing. In the loop, F2 selects the whole text, so
// Backspace empties the editor. The Tab commit must then store Null for the text, pick list, spin,
// date and memo editors alike, never an empty text or a zero.
TEST_F(GridEditTest, ClearedCellsCommitNullAndEscapeOrNoChangeCommitsNothing) {
    Focus(0, Merkmal);
    Press(Qt::Key_F2);
    ASSERT_TRUE(Editing());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Editing());
    Press(Qt::Key_F2);
    Press(Qt::Key_Return); // unchanged: nothing to store
    Type(QStringLiteral("neu"));
    Press(Qt::Key_Escape);
    EXPECT_TRUE(Source.Writes.empty());
    EXPECT_EQ(Source.Rows[0][Merkmal], TCellValue::Text("bili"));

    for (const int column : {Merkmal, Note, Anzahl, Datum, Bemerkung}) {
        Source.Writes.clear();
        Focus(0, column);
        Press(Qt::Key_F2); // the whole text is selected
        Press(Qt::Key_Backspace);
        Press(Qt::Key_Tab);
        ASSERT_EQ(Source.Writes.size(), 1U) << column;
        EXPECT_EQ(Source.Writes[0].Value, TCellValue::Null()) << column;
    }
}

// Moving the focused record closes the editor and commits it. The later loss of focus must not
// commit the same edit a second time, so exactly one write is expected, with record 0 even though
// the focus is now on record 2.
TEST_F(GridEditTest, LeavingTheCellCommitsOnce) {
    Focus(0, Merkmal);
    Type(QStringLiteral("q"));
    ASSERT_TRUE(Editing());
    Grid.SetFocusedRecordIndex(2); // as a click on another row does
    EXPECT_FALSE(Editing());
    Grid.View()->clearFocus();
    QApplication::processEvents();
    ASSERT_EQ(Source.Writes.size(), 1U);
    EXPECT_EQ(Source.Writes[0].Value, TCellValue::Text("q"));
    EXPECT_EQ(Source.Writes[0].Record, 0);
}

// After typing, arrows commit and move. After F2, Left only moves the caret and the edit stays
// open. Right passes over the unfocusable Tutor column and stops at the last column. Ctrl+End goes
// to the last record. Tab at a row's end wraps to the next row's Name, Backtab goes back, and at
// the very last cell Tab does not move the cursor within the grid.
TEST_F(GridEditTest, KeysMoveAsInASpreadsheet) {
    Focus(0, Merkmal);
    Type(QStringLiteral("a"));
    Press(Qt::Key_Down); // after typing, arrows commit and move on
    EXPECT_EQ(Grid.FocusedRecordIndex(), 1);
    EXPECT_EQ(Grid.FocusedColumn(), Merkmal);
    Type(QStringLiteral("b"));
    Press(Qt::Key_Right); // the column that cannot be focused is passed over
    EXPECT_EQ(Grid.FocusedColumn(), Datum);
    Press(Qt::Key_Right);
    EXPECT_EQ(Grid.FocusedColumn(), Bemerkung);
    Press(Qt::Key_Right); // no wrapping at the row's end
    EXPECT_EQ(Grid.FocusedColumn(), Bemerkung);
    ASSERT_EQ(Source.Writes.size(), 2U);
    EXPECT_EQ(Source.Writes[1].Record, 1);

    Focus(0, Merkmal);
    Press(Qt::Key_F2); // after F2 the arrows move the caret
    Press(Qt::Key_Left);
    EXPECT_TRUE(Editing());
    Press(Qt::Key_Escape);

    Press(Qt::Key_Home);
    EXPECT_EQ(Grid.FocusedColumn(), Name);
    Press(Qt::Key_End);
    EXPECT_EQ(Grid.FocusedColumn(), Bemerkung);
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Grid.FocusedRecordIndex(), 2);
    EXPECT_EQ(Grid.FocusedColumn(), Bemerkung);
    Press(Qt::Key_Tab); // Tab at the very end leaves the grid's cells alone
    EXPECT_EQ(Grid.FocusedRecordIndex(), 2);
    Focus(1, Bemerkung);
    Press(Qt::Key_Tab); // Tab wraps to the next row's first cell
    EXPECT_EQ(Grid.FocusedRecordIndex(), 2);
    EXPECT_EQ(Grid.FocusedColumn(), Name);
    Press(Qt::Key_Backtab);
    EXPECT_EQ(Grid.FocusedRecordIndex(), 1);
    EXPECT_EQ(Grid.FocusedColumn(), Bemerkung);
}

// Grouped by Tutor, the view shows record 1, then record 0, then record 2, each under its own
// group row. Down from record 1 skips the group row between them and lands on record 0 in the same
// column, and Up comes back the same way. Each move commits what was typed.
TEST_F(GridEditTest, DownAColumnThroughGroupsStaysInTheColumn) {
    Grid.GroupBy(Tutor); // [Fr. B] Mathematik, [Hr. A] Deutsch, [Hr. C] Englisch
    Focus(1, Merkmal);
    Type(QStringLiteral("a"));
    Press(Qt::Key_Down); // stored, and on over the next group's row into its first row
    EXPECT_EQ(Grid.FocusedRecordIndex(), 0);
    EXPECT_EQ(Grid.FocusedColumn(), Merkmal) << "Deutsch, in the column typed in";
    Type(QStringLiteral("b"));
    Press(Qt::Key_Up);
    EXPECT_EQ(Grid.FocusedRecordIndex(), 1);
    EXPECT_EQ(Grid.FocusedColumn(), Merkmal);
    ASSERT_EQ(Source.Writes.size(), 2U);
    EXPECT_EQ(Source.Writes[1].Value, TCellValue::Text("b"));
}

// With the option on, Return and keypad Enter both move to the next cell that is editable and
// focusable: Note, then Anzahl, Merkmal, Datum and Bemerkung, passing over Tutor. From the row's
// end it goes to the next row's Note, because Name is read-only. Returns pressed without an open
// editor move the cursor but store nothing.
TEST_F(GridEditTest, EnterMovesToTheNextCellThatTakesAnEntry) {
    Grid.SetEnterMovesToNextCell(true);
    Focus(0, Note);
    Type(QStringLiteral("1"));
    Press(Qt::Key_Return);
    EXPECT_EQ(Grid.FocusedColumn(), Anzahl);
    Type(QStringLiteral("4"));
    Press(Qt::Key_Enter);
    EXPECT_EQ(Grid.FocusedColumn(), Merkmal);
    Press(Qt::Key_Return); // no editor open: moves on all the same
    Press(Qt::Key_Return);
    EXPECT_EQ(Grid.FocusedColumn(), Bemerkung);
    Press(Qt::Key_Return); // past the row's end: the next row's first cell that takes an entry
    EXPECT_EQ(Grid.FocusedRecordIndex(), 1);
    EXPECT_EQ(Grid.FocusedColumn(), Note);
    ASSERT_EQ(Source.Writes.size(), 2U);
    EXPECT_EQ(Source.Writes[0].Value, TCellValue::Text("1"));
    EXPECT_EQ(Source.Writes[1].Value, TCellValue::Integer(4));
}

TEST_F(GridEditTest, PickListOffersItsItemsSortedAndDoesNotOpenWhileTyping) {
    // Items are added out of order, mixing one-digit and two-digit numbers, a mark with a suffix
    // and a word, so the sort has to compare numbers by value.
    Grid.Column(Note).SetPickItems({{"3", nullptr},
                                    {"befreit", nullptr},
                                    {"1", nullptr},
                                    {"2-", nullptr},
                                    {"15", nullptr},
                                    {"0", nullptr},
                                    {"10", nullptr}});
    Focus(1, Note);
    Type(QStringLiteral("2"));
    // The pick editor is looked for as the cell's index widget first and otherwise as a
    // TGridPickEdit child of the view, so the test does not depend on which way the delegate
    // installs it.
    auto* pick = qobject_cast<QComboBox*>(Grid.View()->indexWidget(Grid.View()->currentIndex()));
    if (pick == nullptr) {
        pick = Grid.View()->findChild<TGridPickEdit*>();
    }
    ASSERT_NE(pick, nullptr);
    QStringList items;
    for (int i = 0; i < pick->count(); ++i) {
        items.push_back(pick->itemText(i));
    }
    // Numbers by value, not as texts ("10" after "3"); texts after them.
    EXPECT_EQ(items, (QStringList{"0", "1", "2-", "3", "10", "15", "befreit"}));
    // Item data keeps the index in the list as it was set: "2-" sits at place 2 after sorting but
    // was fourth in SetPickItems, index 3.
    EXPECT_EQ(pick->itemData(2).toInt(), 3); // the item's place in the column's own list
    EXPECT_FALSE(pick->view()->isVisible());
    // Typing "2" completed inline to "2-" without dropping the list down, and Return stores the
    // completed text.
    Press(Qt::Key_Return); // the typed text was completed inline to the item
    ASSERT_EQ(Source.Writes.size(), 1U);
    EXPECT_EQ(Source.Writes[0].Value, TCellValue::Text("2-"));

    Focus(2, Note); // any text may be entered; the data source decides what it means
    Type(QStringLiteral("x"));
    Press(Qt::Key_Return);
    EXPECT_EQ(Source.Writes.back().Value, TCellValue::Text("x"));
}

// The spin editor stores 250 and -5 as integers. The date editor parses "3.4.2001" as day, month
// and year. In the memo, Shift+Return adds a line break and only the plain Return commits, so the
// stored text holds CR LF between "a" and "b". The view shows dates as dd.MM.yyyy.
TEST_F(GridEditTest, SpinDateAndMemoEditorsCommitTypedValues) {
    Focus(1, Anzahl);
    Type(QStringLiteral("250"));
    Press(Qt::Key_Return);
    Focus(2, Anzahl);
    Type(QStringLiteral("-5"));
    Press(Qt::Key_Return);
    Focus(1, Datum);
    Type(QStringLiteral("3.4.2001"));
    Press(Qt::Key_Return);
    Focus(1, Bemerkung);
    Type(QStringLiteral("a"));
    Press(Qt::Key_Return, Qt::ShiftModifier);
    Type(QStringLiteral("b"));
    Press(Qt::Key_Return);
    ASSERT_EQ(Source.Writes.size(), 4U);
    EXPECT_EQ(Source.Writes[0].Value, TCellValue::Integer(250));
    EXPECT_EQ(Source.Writes[1].Value, TCellValue::Integer(-5));
    EXPECT_EQ(Source.Writes[2].Value, TCellValue::Date(DateValueOf({2001, 4, 3})));
    EXPECT_EQ(Source.Writes[3].Value, TCellValue::Text("a\r\nb")); // the file keeps Windows line breaks
    EXPECT_EQ(Grid.ViewModel()->IndexOfRecord(1, Datum).data().toString(), QStringLiteral("03.04.2001"));
    EXPECT_EQ(Grid.ViewModel()->IndexOfRecord(0, Datum).data().toString(), QStringLiteral("01.01.2000"));
    EXPECT_EQ(Grid.ViewModel()->IndexOfRecord(1, Datum + 0).data().toString(), QStringLiteral("03.04.2001"));

    // A date that does not exist is not stored; the editor stays open with a hint.
    Focus(2, Datum);
    // 31 February does not exist, so Return neither stores it nor closes the editor. The write
    // count stays at 4, and Escape ends the edit.
    Type(QStringLiteral("31.02.2001"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(Editing());
    EXPECT_EQ(Source.Writes.size(), 4U);
    Press(Qt::Key_Escape);
}

TEST_F(GridEditTest, TextsReachTheSourceAsWindows1252AndWhatItCannotHoldIsRefused) {
    Focus(1, Merkmal);
    // The two texts are typed separately. The second character has no byte in Windows-1252, so it
    // is refused and the stored text holds only the first text's bytes.
    Type(QStringLiteral("Grüße €"));
    Type(QStringLiteral("Ł"));
    Press(Qt::Key_Return);
    ASSERT_EQ(Source.Writes.size(), 1U);
    EXPECT_EQ(Source.Writes[0].Value, TCellValue::Text("Gr\xFC\xDF"
                                                       "e \x80"));
}

// On the read-only Name column, the typed "x" is not taken and a notice names both the character
// and the column. F2 opens nothing there, and Space brings no notice. A column made read-only at
// runtime refuses "y" the same way. setData on the source model also returns false, so the refusal
// holds below the view as well.
TEST_F(GridEditTest, ReadOnlyCellsAreNotEditedAndAKeyTypedThereIsRefusedWithANotice) {
    TMessageBoxRecorder boxes;
    Focus(0, Name);
    Type(QStringLiteral("x"));
    Press(Qt::Key_F2);
    Press(Qt::Key_Space); // no character: nothing to tell
    EXPECT_FALSE(Editing());
    Grid.Column(Merkmal).SetEditable(false);
    Focus(0, Merkmal);
    Type(QStringLiteral("y"));
    EXPECT_FALSE(Editing());
    EXPECT_TRUE(Source.Writes.empty());
    ASSERT_EQ(boxes.Shown().size(), 2U);
    EXPECT_EQ(boxes.Shown()[0].Caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(boxes.Shown()[0].Text,
              QStringLiteral("„x“ wurde nicht eingegeben. In der Spalte „Name“ kann nichts eingegeben werden. Gehen "
                             "Sie mit den Pfeiltasten in eine Spalte, die eine Eingabe annimmt."));
    EXPECT_TRUE(boxes.Shown()[1].Text.contains(QStringLiteral("„y“")));
    EXPECT_TRUE(boxes.Shown()[1].Text.contains(QStringLiteral("„Merkmal“")));
    EXPECT_FALSE(Grid.SourceModel()->setData(Grid.SourceModel()->index(0, Merkmal),
                                             QVariant::fromValue(TCellValue::Text("y")), CellValueRole));
    EXPECT_TRUE(Source.Writes.empty());
}

// Refuses the text "x" as a marks source refuses what is no mark of the pupil's class.
class TRefusingSource : public TTableSource {
public:
    // The check comes before the base call, so a refused value is never recorded in Writes.
    void SetValue(int record, int column, const TCellValue& value) override {
        if (value == TCellValue::Text("x")) {
            throw ERefusedEntry("„x“ ist keine Note.");
        }
        TTableSource::SetValue(record, column, value);
    }
};

class GridRefusalTest : public GridEditTest {
protected:
    // The refusing source gets a copy of the rows, so the test data is unchanged. Enter is
    // switched to moving on, so the tests can show that a refused Return still does not move the
    // cursor.
    void SetUp() override {
        GridEditTest::SetUp();
        Refusing.Rows = Source.Rows;
        Grid.SetDataSource(&Refusing);
        Grid.SetEnterMovesToNextCell(true);
    }
    // Checks for exactly one Information notice carrying the exception's text. Focus must be back
    // on the view with the editor closed, the cursor on the given cell, the old mark "2" kept and
    // no write recorded.
    void ExpectNoticeAndCursorBackAt(int record, int column) {
        ASSERT_EQ(Boxes.Shown().size(), 1U);
        EXPECT_EQ(Boxes.Shown()[0].Caption, QStringLiteral("Hinweis"));
        EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Information);
        EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("„x“ ist keine Note."));
        EXPECT_EQ(QApplication::focusWidget(), Grid.View());
        EXPECT_FALSE(Editing());
        EXPECT_EQ(Grid.FocusedRecordIndex(), record);
        EXPECT_EQ(Grid.FocusedColumn(), column);
        EXPECT_EQ(Refusing.Rows[0][Note], T("2")) << "what was stored stays";
        EXPECT_TRUE(Refusing.Writes.empty());
    }

    TRefusingSource Refusing;
    TMessageBoxRecorder Boxes;
};

// Return, Tab and Down would each leave the cell, yet after a refusal the cursor stays on (0,
// Note). The last Down shows that navigation then goes on from that cell as usual.
TEST_F(GridRefusalTest, TheKeyThatWouldLeaveTheCellLeavesTheCursorInIt) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Down}) {
        Boxes.Clear();
        Focus(0, Note);
        Type(QStringLiteral("x"));
        Press(key);
        ExpectNoticeAndCursorBackAt(0, Note);
    }
    Press(Qt::Key_Down); // and the arrows go on from there
    EXPECT_EQ(Grid.FocusedRecordIndex(), 1);
    EXPECT_EQ(Grid.FocusedColumn(), Note);
}

// Focus moves to a widget outside the grid. The notice must wait until the event loop runs, after
// the editor has been torn down, and the cursor must then be back in the grid.
TEST_F(GridRefusalTest, LeavingTheGridReportsOnceTheEditorIsGone) {
    Focus(0, Note);
    Type(QStringLiteral("x"));
    QLineEdit outside(&Grid);
    outside.show();
    outside.setFocus(); // as a click elsewhere
    EXPECT_TRUE(Boxes.Shown().empty()) << "not while the editor goes";
    QApplication::processEvents();
    ExpectNoticeAndCursorBackAt(0, Note);
}

// Delete and Backspace on a cell that is not being edited store what emptying its editor would.
TEST_F(GridEditTest, DeleteAndBackspaceClearTheFocusedCell) {
    // Each cell first gets a value that is not empty, because clearing an empty cell stores
    // nothing. Delete and Backspace must store Null once without opening an editor.
    for (const int column : {Note, Anzahl, Merkmal, Datum, Bemerkung}) {
        for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
            Source.Rows[0][column] = column == Anzahl ? I(7) : (column == Datum ? TCellValue::Date(36526.0) : T("v"));
            Source.Writes.clear();
            Focus(0, column);
            Press(key);
            EXPECT_FALSE(Editing()) << column;
            ASSERT_EQ(Source.Writes.size(), 1U) << column << " " << key;
            EXPECT_EQ(Source.Writes[0].Value, TCellValue::Null()) << column;
            EXPECT_EQ(Source.Writes[0].Record, 0);
        }
    }
    // Three presses must store nothing: Delete on an already empty cell, on the read-only Name,
    // and Delete held with Ctrl.
    Source.Writes.clear();
    Focus(1, Merkmal); // empty already: nothing to store, as an editor left empty stores nothing
    Press(Qt::Key_Delete);
    Focus(0, Name); // read-only
    Press(Qt::Key_Delete);
    Focus(2, Merkmal);
    Press(Qt::Key_Delete, Qt::ControlModifier); // not with a modifier
    EXPECT_TRUE(Source.Writes.empty());
    EXPECT_EQ(Source.Rows[0][Name], T("Deutsch"));
}

TEST_F(GridEditTest, F4AndAltDownDropThePickListDownAtWhatWasTyped) {
    Grid.Column(Note).SetPickItems({{"1", nullptr}, {"2", nullptr}, {"2-", nullptr}, {"befreit", nullptr}});
    // Returns "closed" when there is no combo box or its popup is hidden; otherwise it returns the
    // text of the highlighted item.
    const auto opened = [&]() -> QString {
        auto* pick = qobject_cast<QComboBox*>(Grid.View()->indexWidget(Grid.View()->currentIndex()));
        if (pick == nullptr || !pick->view()->isVisible()) {
            return QStringLiteral("closed");
        }
        return pick->view()->currentIndex().data().toString();
    };
    const struct {
        const char* Typed;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Highlighted;
    } cases[] = {
        {"", Qt::Key_F4, Qt::NoModifier, "2"}, // the cell's mark
        {"", Qt::Key_Down, Qt::AltModifier, "2"},
        {"b", Qt::Key_F4, Qt::NoModifier, "befreit"}, // typed: completed to the item
        {"2-", Qt::Key_Down, Qt::AltModifier, "2-"},
    };
    // F4 and Alt+Down both drop the list. Without typing, the cell's mark "2" is highlighted;
    // typed "b" highlights the item it completes to. The first Escape closes the list and the
    // second ends the edit, so each case starts with no editor open.
    for (const auto& test : cases) {
        Focus(0, Note);
        Type(QString::fromUtf8(test.Typed));
        Press(test.Key, test.Modifiers);
        EXPECT_EQ(opened(), QString::fromUtf8(test.Highlighted)) << test.Typed;
        Press(Qt::Key_Escape); // the list
        Press(Qt::Key_Escape); // the edit
        EXPECT_FALSE(Editing());
    }
    // Merkmal has no pick list, so F4 neither drops anything nor starts an edit.
    Focus(0, Merkmal); // no list to open
    Press(Qt::Key_F4);
    EXPECT_EQ(opened(), QStringLiteral("closed"));
    EXPECT_FALSE(Editing());
    EXPECT_TRUE(Source.Writes.empty());
}

// Typing a mark of the catalogue in full and leaving the cell stores exactly that mark, however many longer marks
// begin with it; only a text that is no mark by itself is completed to the first mark that begins with it.
struct TTypedMarkCase {
    const char* Name;
    std::vector<const char*> Catalogue; // in the catalogue's order
    const char* Before;                 // the cell's mark before the edit
    const char* Typed;
    Qt::Key Leave;
    const char* Stored;
    friend void PrintTo(const TTypedMarkCase& c, std::ostream* out) { *out << c.Name; }
};

class GridTypedMark : public GridEditTest, public ::testing::WithParamInterface<TTypedMarkCase> {};

// Each case runs twice, once opening the editor by typing and once with F2 first, and both ways
// must end in the same single write. Record 1's mark is set to Before each time, so completion has
// an old mark to ignore.
TEST_P(GridTypedMark, StoresTheMarkTypedAndCompletesOnlyWhatIsNoMark) {
    const TTypedMarkCase& c = GetParam();
    std::vector<TGridPickItem> items;
    for (const char* text : c.Catalogue) {
        items.push_back({text, nullptr});
    }
    Grid.Column(Note).SetPickItems(items);
    for (const bool byF2 : {false, true}) {
        Source.Writes.clear();
        Source.Rows[1][Note] = T(c.Before);
        Focus(1, Note);
        if (byF2) {
            Press(Qt::Key_F2);
        }
        Type(QString::fromUtf8(c.Typed));
        Press(c.Leave);
        ASSERT_EQ(Source.Writes.size(), 1U) << (byF2 ? "after F2" : "by typing");
        EXPECT_EQ(Source.Writes[0].Value, T(c.Stored)) << (byF2 ? "after F2" : "by typing");
    }
}

// Three catalogues: points without leading zeros, points written with two digits, and grades with
// plus and minus.
const std::vector<const char*> kPunkte = {"15", "14", "13", "12", "11", "10", "9", "8",
                                          "7",  "6",  "5",  "4",  "3",  "2",  "1", "0"};
const std::vector<const char*> kPunkteMitNull = {"15", "14", "13", "12", "11", "10", "09", "08",
                                                 "07", "06", "05", "04", "03", "02", "01", "00"};
const std::vector<const char*> kNotenPlusMinus = {"1+", "1",  "1-", "2+", "2",  "2-", "3+", "3",
                                                  "3-", "4+", "4",  "4-", "5+", "5",  "5-", "6"};

// A typed mark that is in the catalogue is stored as typed, even where longer marks begin with it
// ("1" beside "14" or "1+"). Where points are written with two digits, "1" and "0" store "01" and
// "00". "1" is not turned into "1,5", but with {"2", "1-"} it completes to "1-". "16", with no
// entry to complete to, stays as typed. An exact "gut" wins over a longer entry listed first, and
// case must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTypedMark,
    ::testing::Values(TTypedMarkCase{"PointOneEnter", kPunkte, "", "1", Qt::Key_Return, "1"},
                      TTypedMarkCase{"PointOneTab", kPunkte, "", "1", Qt::Key_Tab, "1"},
                      TTypedMarkCase{"PointOneOverFourteen", kPunkte, "14", "1", Qt::Key_Return, "1"},
                      TTypedMarkCase{"PointOneOverTen", kPunkte, "10", "1", Qt::Key_Tab, "1"},
                      TTypedMarkCase{"PointFourteen", kPunkte, "", "14", Qt::Key_Return, "14"},
                      TTypedMarkCase{"PointZero", kPunkte, "15", "0", Qt::Key_Return, "0"},
                      TTypedMarkCase{"GradeOneEnter", kNotenPlusMinus, "", "1", Qt::Key_Return, "1"},
                      TTypedMarkCase{"GradeOneTab", kNotenPlusMinus, "", "1", Qt::Key_Tab, "1"},
                      TTypedMarkCase{"GradeOneOverOnePlus", kNotenPlusMinus, "1+", "1", Qt::Key_Return, "1"},
                      TTypedMarkCase{"GradeOneOverOneMinus", kNotenPlusMinus, "1-", "1", Qt::Key_Tab, "1"},
                      TTypedMarkCase{"GradeOnePlus", kNotenPlusMinus, "1", "1+", Qt::Key_Return, "1+"},
                      TTypedMarkCase{"GradeTwoMinus", kNotenPlusMinus, "", "2-", Qt::Key_Tab, "2-"},
                      TTypedMarkCase{"GradeSix", kNotenPlusMinus, "", "6", Qt::Key_Return, "6"},
                      TTypedMarkCase{"OnePointWrittenWithZero", kPunkteMitNull, "", "1", Qt::Key_Return, "01"},
                      TTypedMarkCase{"OnePointWrittenWithZeroTab", kPunkteMitNull, "14", "1", Qt::Key_Tab, "01"},
                      TTypedMarkCase{"ZeroPointsWrittenWithZero", kPunkteMitNull, "", "0", Qt::Key_Return, "00"},
                      TTypedMarkCase{"FivePointsInFull", kPunkteMitNull, "", "05", Qt::Key_Return, "05"},
                      TTypedMarkCase{"TwelvePointsWithZero", kPunkteMitNull, "", "12", Qt::Key_Tab, "12"},
                      TTypedMarkCase{"ANumberIsNotMadeADecimal", {"1,5", "2"}, "", "1", Qt::Key_Return, "1"},
                      TTypedMarkCase{"NoMarkIsCompleted", {"2", "1-"}, "", "1", Qt::Key_Return, "1-"},
                      TTypedMarkCase{"NoMarkWithoutCompletionStaysAsTyped", kPunkte, "", "16", Qt::Key_Return, "16"},
                      TTypedMarkCase{"ALongerMarkSortingFirst", {"gut\xAD", "gut"}, "", "gut", Qt::Key_Return, "gut"},
                      TTypedMarkCase{
                          "CaseCounts", {"befreit", "Befreit"}, "Befreit", "befreit", Qt::Key_Tab, "befreit"}),
    [](const auto& param) { return std::string(param.param.Name); });

} // namespace
