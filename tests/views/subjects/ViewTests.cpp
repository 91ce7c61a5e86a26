// The subjects view: its one page, the keyboard between the subject list and the marks, and open edits stored
// before the file is written and when the view goes.

#include "SubjectsFixture.h"

#include "grid/GridTreeView.h"

#include <QLayout>
#include <QTabWidget>

namespace {

using F = TFachLeistungenFrame;

// Each test starts from the TSubjectsTest fixture; the alias only gives these tests a suite name
// of their own.
class SubjectsView : public TSubjectsTest {};

TEST_F(SubjectsView, OnePageWithTheSubjectMatrix) {
    QTabWidget& pages = *View().PageControl();
    ASSERT_EQ(pages.count(), 1);
    // The tab text is compared with its surrounding spaces, so trimming it would fail this check.
    EXPECT_EQ(pages.tabText(0), QStringLiteral(" Fächer-Matrix "));
    EXPECT_EQ(pages.currentWidget(), View().FaecherMatrix());
    EXPECT_EQ(View().FaecherMatrix()->objectName(), QStringLiteral("tshFaecherMatrix"));
    EXPECT_EQ(View().FaecherMatrix()->layout()->contentsMargins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(Matrix().parentWidget(), View().FaecherMatrix());
    EXPECT_EQ(Matrix().objectName(), QStringLiteral("frmFaecherMatrix"));
    EXPECT_EQ(View().windowTitle(), QStringLiteral("Fächer"));
}

// Taken together, the steps give the list order Chemie (5), Deutsch (1), mathematik (4), Sport
// (3): Down lands on 1, Alt+Right goes on to 4, Last gives 3, Prior 4, First 5 and Next 1.
TEST_F(SubjectsView, TheKeyboardGoesBetweenListAndMarksAndOnToTheNextSubject) {
    ShowActive();
    View().setFocus();
    ASSERT_EQ(QApplication::focusWidget(), List().View()) << "the view starts in the subject list";
    QTest::keyClick(List().View(), Qt::Key_Down);
    EXPECT_EQ(Matrix().FachID(), 1) << "Deutsch";
    QTest::keyClick(List().View(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Marks().View());
    EXPECT_EQ(Marks().FocusedColumn(), ColumnOf(F::fNote1)) << "the first mark of the first row";

    // The next subject from the marks, and back to the list.
    QTest::keyClick(Marks().View(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Matrix().FachID(), 4) << "mathematik";
    EXPECT_EQ(QApplication::focusWidget(), Marks().View());
    // Shift+Tab leaves the marks and returns the focus to the subject list.
    QTest::keyClick(Marks().View(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), List().View());

    // The page's own handlers do what the header's buttons do.
    View().frmFaecherMatrixbtnLastClick();
    EXPECT_EQ(Matrix().FachID(), 3) << "Sport";
    View().frmFaecherMatrixbtnPriorClick();
    EXPECT_EQ(Matrix().FachID(), 4);
    View().frmFaecherMatrixbtnFirstClick();
    EXPECT_EQ(Matrix().FachID(), 5) << "Chemie";
    View().frmFaecherMatrixbtnNextClick();
    EXPECT_EQ(Matrix().FachID(), 1);
}

// A typed mark stays in the cell editor until WriteBackPending is called or the view is destroyed;
// the test checks both ways of storing it.
TEST_F(SubjectsView, AnOpenEditIsStoredBeforeTheFileIsWrittenAndWhenTheViewGoes) {
    ShowActive();
    FocusFach("Deutsch");
    Marks().SetFocusedRecordIndex(RecordOf(Ben->Kurse.Items(0)));
    Marks().SetFocusedColumn(ColumnOf(F::fNote3));
    Marks().setFocus();
    // A digit typed on the focused cell opens an editor instead of writing the mark at once, as
    // the next assertion shows.
    QTest::keyClick(Marks().View(), '2');
    ASSERT_EQ(Ben->Kurse.Items(0)->Note3, 0) << "still in the editor";
    View().WriteBackPending();
    // The stored value is not the typed digit: the 2 typed here becomes 20, and the 1 below
    // becomes 10.
    EXPECT_EQ(Ben->Kurse.Items(0)->Note3, 20) << "6b's \"2\"";
    EXPECT_TRUE(NotaroDatei->Geaendert);

    // Nothing calls WriteBackPending for this edit, so only DestroyView can have stored it by the
    // final check.
    Marks().SetFocusedRecordIndex(RecordOf(Dora->Kurse.Items(0)));
    Marks().setFocus();
    QTest::keyClick(Marks().View(), '1');
    DestroyView();
    EXPECT_EQ(Dora->Kurse.Items(0)->Note3, 10);
}

} // namespace
