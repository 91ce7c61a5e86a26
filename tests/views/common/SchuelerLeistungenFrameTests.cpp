/*
 * Tests the pupil marks frame through its grid: the fixed column set, how each Init applies the
 * open document's visibility, caption and editability settings, how the saved layout comes back,
 * which marks the pick lists offer for a pupil's class, and how keyboard edits are written into
 * the pupil's courses. Make must run before any grid access, and ShowActive must run before
 * keyboard input, because typed keys only reach the focused cell editor. The pupils Anna, Ben and
 * Cem and the document NotaroDatei come from TPupilFixture, and several tests check the document's
 * changed flag after an action.
 */
#include "PupilFixture.h"

#include "grid/GridTestHelpers.h"

#include "views/common/SchuelerLeistungenFrame.h"

#include "grid/GridHeader.h"
#include "ui/MessageBox.h"
#include "ui/StorageModule.h"

#include <QLineEdit>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using C = TKursDataSource;

class PupilMarksLeistungenFrame : public TPupilFixture {
protected:
    // Init runs right after construction so the columns are already set from the current document;
    // one test builds the frame by hand instead, so it can touch a column between the two steps.
    void Make() {
        Frame = std::make_unique<TSchuelerLeistungenFrame>();
        Frame->Init();
    }
    // Dereferences the frame's grid, so Make or an equivalent construction must have run first.
    TNotaroGrid& Grid() const { return *Frame->Grid(); }
    TGridColumn& Column(int id) const { return Grid().Column(id); }

    // Shows the frame in an active window with the keyboard focus in the grid.
    void ShowActive() {
        // A fixed size and an activated window come before the focus call, because
        // qWaitForWindowActive fails the test if the window never becomes active. processEvents
        // then lets the focus change settle.
        Frame->resize(1100, 300);
        Frame->show();
        Frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
        Grid().View()->setFocus();
        QApplication::processEvents();
    }
    // The asserts stop the test when the grid did not accept the requested cell, so later
    // keystrokes never land in some other cell.
    void Focus(int record, int column) {
        Grid().SetFocusedRecordIndex(record);
        Grid().SetFocusedColumn(column);
        ASSERT_EQ(Grid().FocusedRecordIndex(), record);
        ASSERT_EQ(Grid().FocusedColumn(), column);
    }
    // Keeps only the display texts, in pick-list order, so tests can compare them with plain
    // string vectors.
    std::vector<std::string> PickTexts(int column) const {
        std::vector<std::string> texts;
        for (const TGridPickItem& item : Column(column).PickItems()) {
            texts.push_back(item.Text);
        }
        return texts;
    }
    // Returns the widget open in the current cell, or null when no editor is open there.
    QWidget* Editor() const { return Grid().View()->indexWidget(Grid().View()->currentIndex()); }

    std::unique_ptr<TSchuelerLeistungenFrame> Frame;
};

TEST_F(PupilMarksLeistungenFrame, DeclaresTheFifteenColumns) {
    Make();
    const struct {
        int ID;
        const char* Name;
        const char* Caption;
        TGridEditorKind Editor;
        bool Focusable;
        bool Sortable;
    } columns[] = {
        {C::Name, "grdLeistungenName", "Name", TGridEditorKind::Text, true, true},
        {C::Position, "grdLeistungenPosition", "Position", TGridEditorKind::SpinEdit, true, true},
        {C::Unterrichtsart, "grdLeistungenUnterrichtsart", "Unterrichtsart", TGridEditorKind::Text, false, true},
        {C::Fachstatus, "grdLeistungenFachstatus", "Fachstatus", TGridEditorKind::Text, false, true},
        {C::Schwerpunkt, "grdLeistungenSchwerpunkt", "Schwerpunkt", TGridEditorKind::Text, false, true},
        {C::Note1, "grdLeistungenNote1", "  ", TGridEditorKind::PickList, true, false},
        {C::Note2, "grdLeistungenNote2", "Schriftl. Note 2", TGridEditorKind::PickList, true, false},
        {C::Note3, "grdLeistungenNote3", "Schriftl. Note 3", TGridEditorKind::PickList, true, false},
        {C::Note4, "grdLeistungenNote4", "Schriftl. Note 4", TGridEditorKind::PickList, true, false},
        {C::Note5, "grdLeistungenNote5", "Schriftl. Note 5", TGridEditorKind::PickList, true, false},
        {C::Endnote1, "grdLeistungenEndnote1", "Endnote", TGridEditorKind::PickList, true, false},
        {C::Endnote2, "grdLeistungenEndnote2", "Endnote (Gesamt)", TGridEditorKind::PickList, true, false},
        {C::Merkmal, "grdLeistungenMerkmal", "Merkmal", TGridEditorKind::Text, true, true},
        {C::Tutor, "grdLeistungenTutor", "Tutor", TGridEditorKind::Text, false, true},
        {C::Fachlehrer, "grdLeistungenFachlehrer", "Lehrer", TGridEditorKind::Text, false, true},
    };
    // The count is asserted first, so a column the data source has but the table lacks fails here
    // instead of going unchecked.
    ASSERT_EQ(Grid().ColumnCount(), C::ColumnCount);
    for (const auto& c : columns) {
        const TGridColumn& column = Column(c.ID);
        EXPECT_EQ(column.ObjectName(), QString::fromLatin1(c.Name));
        EXPECT_EQ(column.Caption(), QString::fromLatin1(c.Caption)) << c.Name;
        EXPECT_EQ(column.Editor(), c.Editor) << c.Name;
        EXPECT_EQ(column.Focusable(), c.Focusable) << c.Name;
        EXPECT_EQ(column.Sortable(), c.Sortable) << c.Name;
        EXPECT_FALSE(column.Groupable()) << c.Name;
        EXPECT_FALSE(column.Hideable()) << c.Name; // the document decides what shows
        // Pick-list columns are the mark columns. Apart from Position and Merkmal they are the
        // only editable ones, and they are the only ones with centred headers.
        const bool mark = c.Editor == TGridEditorKind::PickList;
        EXPECT_EQ(column.Editable(), mark || c.ID == C::Position || c.ID == C::Merkmal) << c.Name;
        EXPECT_EQ(column.HeaderAlignment() == Qt::AlignCenter, mark) << c.Name;
    }
    // Neither spin bound is set, yet the keyboard test further down still sees 250 stored as 100.
    EXPECT_FALSE(Column(C::Position).SpinMinimum());
    EXPECT_FALSE(Column(C::Position).SpinMaximum());
    EXPECT_FALSE(Grid().GroupByBoxVisible());
    EXPECT_TRUE(Grid().EnterMovesToNextCell());
    EXPECT_EQ(Grid().objectName(), QStringLiteral("grdLeistungen"));
    EXPECT_EQ(Grid().View()->objectName(), QStringLiteral("grdLeistungenView"));
}

// The document is changed before the frame exists, so the first Init reads these settings. The
// second Init must replace them, not merge with them.
TEST_F(PupilMarksLeistungenFrame, TheDocumentDecidesVisibilityCaptionsAndEditing) {
    TVisibleCols& cols = NotaroDatei->VisibleCols;
    cols.Note1.Caption = "Klausur \xDC"; // Ü
    // An empty caption keeps the column's default caption, as the Note2 check below shows.
    cols.Note2.Caption = "";
    cols.Tutor.Visible = false;
    cols.Note5.Visible = false;
    cols.Spalte13.Visible = true; // governs nothing here
    NotaroDatei->PositionEditierbar = false;
    NotaroDatei->MerkmalEditierbar = true;
    Frame = std::make_unique<TSchuelerLeistungenFrame>();
    // Set before Init to show that Init overrides a stale editable flag with PositionEditierbar.
    Column(C::Position).SetEditable(true); // as a layout kept from another file might have it
    Frame->Init();

    EXPECT_EQ(Column(C::Note1).Caption(), QStringLiteral("Klausur Ü"));
    EXPECT_EQ(Column(C::Note2).Caption(), QStringLiteral("Schriftl. Note 2"));
    std::vector<int> hidden;
    // Hidden ids are collected in id order, so the expected list is exactly Note5 then Tutor, and
    // any other hidden column fails.
    for (int id = 0; id < C::ColumnCount; ++id) {
        if (!Column(id).Visible()) {
            hidden.push_back(id);
        }
    }
    EXPECT_EQ(hidden, (std::vector<int>{C::Note5, C::Tutor}));
    EXPECT_FALSE(Column(C::Position).Editable());
    EXPECT_TRUE(Column(C::Merkmal).Editable());

    // Settings of another file replace these ones entirely.
    cols.Note1.Caption = "";
    cols.Tutor.Visible = true;
    cols.Note5.Visible = true;
    NotaroDatei->PositionEditierbar = true;
    NotaroDatei->MerkmalEditierbar = false;
    Frame->Init();
    // With the caption empty again, Note1 falls back to its default of two spaces.
    EXPECT_EQ(Column(C::Note1).Caption(), QStringLiteral("  "));
    EXPECT_TRUE(Column(C::Tutor).Visible());
    EXPECT_TRUE(Column(C::Note5).Visible());
    EXPECT_TRUE(Column(C::Position).Editable());
    EXPECT_FALSE(Column(C::Merkmal).Editable());
}

TEST_F(PupilMarksLeistungenFrame, KeepsItsLayoutButTheDocumentDecidesWhatShows) {
    // Clears the application's stored user settings, so a width or sort order left by an earlier
    // run cannot leak in.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brenntal Software"),
              QStringLiteral("Notaro 5"))
        .clear();
    TStorageModule storage;
    Make();
    Column(C::Name).SetWidth(250);
    Grid().SetSortOrder(C::Position, TGridSortOrder::Descending);
    // Destroying the frame is what writes the layout, so the stored width is read only after
    // reset.
    Frame.reset();
    EXPECT_EQ(
        storage.ReadValue(QStringLiteral("SchuelerAuswahlfenster"), QStringLiteral("grdLeistungenName.Width")).toInt(),
        250);

    NotaroDatei->VisibleCols.Fachstatus.Visible = false;
    Make();
    EXPECT_EQ(Column(C::Name).Width(), 250);
    // The restored sort is on Position alone and descending, and the hidden Fachstatus column
    // shows that visibility still comes from the document.
    EXPECT_EQ(Grid().SortedColumns(), (std::vector<int>{C::Position}));
    EXPECT_EQ(Column(C::Position).SortOrder(), TGridSortOrder::Descending);
    EXPECT_FALSE(Column(C::Fachstatus).Visible());
    Frame->SetSchueler(Anna);
    // With the restored descending Position sort, Anna's courses at positions 10, 2 and -1 come
    // out in record order.
    EXPECT_EQ(ColumnTexts(Grid(), C::Name), (std::vector<std::string>{"Deutsch", "Mathematik", "Englisch"}));
}

// Several pupils are shown one after another on one frame, so each SetSchueler must fully replace
// the previous pupil's rows and pick lists.
TEST_F(PupilMarksLeistungenFrame, ShowingAPupilOffersTheMarksOfItsClassAndChangesNothing) {
    Make();
    const struct {
        TSchueler* Pupil;
        std::vector<std::string> Marks;
        int Rows;
    } cases[] = {
        {Anna, {"1", "2", "2-", "befreit", "2"}, 3},
        {Ben, {"15", "14", "befreit", "2"}, 2},
        {Cem, {"befreit", "2"}, 1}, // no class of the document: the marks for every class
        {Anna, {"1", "2", "2-", "befreit", "2"}, 3},
        {nullptr, {}, 0},
    };
    for (const auto& c : cases) {
        Frame->SetSchueler(c.Pupil);
        EXPECT_EQ(Frame->Schueler(), c.Pupil);
        EXPECT_EQ(Grid().RecordCount(), c.Rows);
        // Every column id from Note1 to Endnote2 must offer the same list for the current pupil.
        for (int id = C::Note1; id <= C::Endnote2; ++id) {
            EXPECT_EQ(PickTexts(id), c.Marks) << "column " << id << ", " << c.Rows << " rows";
        }
    }
    // Only showing pupils must not mark the document as changed.
    EXPECT_FALSE(NotaroDatei->Geaendert);

    // With the document's marks emptied, there is nothing to offer and no text for Anna's stored
    // marks, so her three Note1 cells come out blank.
    NotaroDatei->Noten.Clear();
    Frame->SetSchueler(Anna);
    EXPECT_TRUE(Column(C::Note1).PickItems().empty());
    EXPECT_EQ(ColumnTexts(Grid(), C::Note1), (std::vector<std::string>{"", "", ""}));
}

TEST_F(PupilMarksLeistungenFrame, PositionSortsAsANumber) {
    Make();
    Frame->SetSchueler(Anna); // positions 10, 2, -1
    Grid().SetSortOrder(C::Position, TGridSortOrder::Ascending);
    // Ascending order must be numeric; compared as text, "10" would come before "2".
    EXPECT_EQ(ColumnTexts(Grid(), C::Position), (std::vector<std::string>{"-1", "2", "10"}));
    Grid().SetSortOrder(C::Position, TGridSortOrder::Descending);
    // Descending order gives the stored record order, because those records already hold 10, 2 and
    // -1.
    EXPECT_EQ(RecordOrder(Grid()), (std::vector<int>{0, 1, 2}));
    // The comparer accepts text and integer values alike and puts an empty value below any number,
    // here below -100.
    const TGridCompare& compare = Column(C::Position).Compare();
    ASSERT_TRUE(compare);
    EXPECT_GT(compare(TCellValue::Text("10"), TCellValue::Text("2")), 0);
    EXPECT_LT(compare(TCellValue::Integer(-1), TCellValue::Text("2")), 0);
    EXPECT_EQ(compare(TCellValue::Text("7"), TCellValue::Integer(7)), 0);
    EXPECT_LT(compare(TCellValue::Null(), TCellValue::Integer(-100)), 0);
}

TEST_F(PupilMarksLeistungenFrame, MarksGoInFromTheKeyboardCellAfterCell) {
    Make();
    ShowActive();
    Frame->SetSchueler(Anna);
    EXPECT_EQ(Grid().FocusedRecordIndex(), 0);
    EXPECT_EQ(Grid().FocusedColumn(), C::Note1); // the cursor starts where marks go in
    // Typing opens an editor in the focused cell. Return commits it and, because
    // EnterMovesToNextCell is on, moves one mark column to the right.
    Type(QStringLiteral("2"));
    Press(Qt::Key_Return);
    EXPECT_EQ(Grid().FocusedColumn(), C::Note2);
    Type(QStringLiteral("2-"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("b")); // completed to "befreit"
    Press(Qt::Key_Return);
    // The course holds a stored number for each chosen mark text, not the text itself.
    const TKurs& deutsch = *Anna->Kurse.Items(0);
    EXPECT_EQ(deutsch.Note1, 11);
    EXPECT_EQ(deutsch.Note2, 12);
    EXPECT_EQ(deutsch.Note3, 30);
    EXPECT_EQ(Grid().FocusedColumn(), C::Note4);
    EXPECT_TRUE(NotaroDatei->Geaendert);

    // The next pupil: the cursor stays in its column.
    Frame->SetSchueler(Ben);
    EXPECT_EQ(Grid().FocusedColumn(), C::Note4);
    Type(QStringLiteral("14"));
    Press(Qt::Key_Return);
    // Ben's class offers "14", so the same Note4 column now accepts it.
    EXPECT_EQ(Ben->Kurse.Items(0)->Note4, 21);
}

TEST_F(PupilMarksLeistungenFrame, AMarkTheClassCannotBeGivenLeavesTheStoredMarkAndSaysSo) {
    Make();
    ShowActive();
    Frame->SetSchueler(Anna);
    TMessageBoxRecorder boxes;
    Focus(0, C::Note1);
    Type(QStringLiteral("15")); // a mark of the other mark type
    Press(Qt::Key_Return);
    // The refused mark leaves Anna's stored value, the changed flag and the cell text as they
    // were, and exactly one message box quotes the refused input.
    EXPECT_EQ(Anna->Kurse.Items(0)->Note1, 11);
    EXPECT_FALSE(NotaroDatei->Geaendert);
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_TRUE(boxes.Shown()[0].Text.contains(QStringLiteral("„15“"))) << boxes.Shown()[0].Text.toStdString();
    EXPECT_EQ(ColumnTexts(Grid(), C::Note1)[0], "2");

    Focus(0, C::Note1);
    Press(Qt::Key_F2); // clearing is always possible
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Return);
    // A cleared mark is stored as -1.
    EXPECT_EQ(Anna->Kurse.Items(0)->Note1, -1);
    EXPECT_TRUE(NotaroDatei->Geaendert);
}

TEST_F(PupilMarksLeistungenFrame, PositionFromTheKeyboardIsCappedAndClearedToMinusOne) {
    Make();
    ShowActive();
    Frame->SetSchueler(Anna);
    Focus(1, C::Position);
    Type(QStringLiteral("250"));
    Press(Qt::Key_Return);
    // 250 is stored as 100, and the cell shows the capped value instead of what was typed.
    EXPECT_EQ(Anna->Kurse.Items(1)->Position, 100);
    EXPECT_EQ(ColumnTexts(Grid(), C::Position)[1], "100");
    Focus(1, C::Position);
    Press(Qt::Key_F2);
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Return);
    // A cleared Position is stored as -1 and shown as "-1", not as a blank cell.
    EXPECT_EQ(Anna->Kurse.Items(1)->Position, -1);
    EXPECT_EQ(ColumnTexts(Grid(), C::Position)[1], "-1");
}

TEST_F(PupilMarksLeistungenFrame, MerkmalRefusesWhatTheFileCannotHold) {
    Make();
    ShowActive();
    Frame->SetSchueler(Anna);
    Focus(0, C::Merkmal);
    // "Ł" is dropped as it is typed while "€" and "x" stay, and the editor's tooltip names the
    // refused character.
    Type(QStringLiteral("Ł€x"));
    auto* editor = qobject_cast<QLineEdit*>(Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("€x"));
    EXPECT_TRUE(editor->toolTip().contains(QStringLiteral("„Ł“"))) << editor->toolTip().toStdString();
    Press(Qt::Key_Return);
    // The stored Merkmal holds the file's byte form of the text the editor showed.
    EXPECT_EQ(Anna->Kurse.Items(0)->Merkmal, "\x80x");
}

TEST_F(PupilMarksLeistungenFrame, AnOpenEditIsStoredIntoItsOwnPupil) {
    Make();
    ShowActive();
    Frame->SetSchueler(Anna);
    Focus(1, C::Note1);
    Type(QStringLiteral("1"));
    ASSERT_TRUE(Grid().View()->Editing());
    Frame->SetSchueler(Ben); // e.g. a navigation button that takes no focus
    // The open edit of "1" lands in Anna's second course before Ben's rows appear, and Ben's own
    // mark stays unchanged.
    EXPECT_EQ(Anna->Kurse.Items(1)->Note1, 10);
    EXPECT_EQ(Ben->Kurse.Items(1)->Note1, 21);
    EXPECT_FALSE(Grid().View()->Editing());

    Focus(0, C::Merkmal);
    Type(QStringLiteral("neu"));
    Frame->CommitEdit(); // before a save
    EXPECT_EQ(Ben->Kurse.Items(0)->Merkmal, "neu");
    EXPECT_FALSE(Grid().View()->Editing());

    Focus(0, C::Merkmal);
    Type(QStringLiteral("zuletzt"));
    // Done commits the open edit as well, then empties the grid and detaches its data source.
    Frame->Done();
    EXPECT_EQ(Ben->Kurse.Items(0)->Merkmal, "zuletzt");
    EXPECT_EQ(Grid().RecordCount(), 0);
    EXPECT_EQ(Grid().DataSource(), nullptr);
}

} // namespace
