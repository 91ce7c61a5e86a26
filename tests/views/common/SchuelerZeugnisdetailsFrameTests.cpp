/*
 * Tests for the report-card details frame. Each test binds pupils with SetSchueler, then reads the
 * mark boxes, the six counter spin boxes and the cbxNurVerhaltenMitarbeit check box by object
 * name. It compares what they show with what ends up in the pupil and in the document's Geaendert
 * flag and undo list. The helpers find controls with findChild, pair each spin box with the label
 * whose buddy it is, and send key presses to whichever widget has focus. SetUp gives Anna and Ben
 * their marks and counters before the frame is built and initialised, and TearDown destroys the
 * frame before the base fixture tears down.
 */
#include "PupilFixture.h"

#include "views/common/MarkComboBox.h"
#include "views/common/SchuelerZeugnisdetailsFrame.h"

#include "model/Bearbeitung.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using TCounters = std::array<std::int32_t, 6>;

// Object names of the six counter spin boxes, in the same order SetCounters and Counters use, so
// index i of a TCounters belongs to the spin box Edit(i) returns.
const char* const kCounterNames[] = {"edtUnterrichtstage", "edtVersaeumnisse", "edtFehltage",
                                     "edtFehltageU",       "edtFehlstunden",   "edtFehlstundenU"};

class PupilMarksZeugnisdetails : public TPupilFixture {
protected:
    // Anna gets real counters except a -1 in the last field, while Ben gets -1 everywhere, which
    // the tests treat as a pupil without teaching days; all values are set before the frame
    // exists.
    void SetUp() override {
        TPupilFixture::SetUp();
        Anna->Verhalten = 11; // "2"
        Anna->Mitarbeit = 30; // "befreit"
        SetCounters(*Anna, {180, 4, 3, 1, 12, -1});
        Ben->Verhalten = 20; // "15"
        SetCounters(*Ben, {-1, -1, -1, -1, -1, -1});
        Frame = std::make_unique<TSchuelerZeugnisdetailsFrame>();
        // Init runs before any SetSchueler; WithoutAPupilEverythingIsEmptyAndDisabled checks the
        // state Init alone leaves.
        Frame->Init();
    }
    void TearDown() override {
        // The frame goes first, so it is destroyed before TPupilFixture::TearDown runs on the
        // pupils and document it points at.
        Frame.reset();
        TPupilFixture::TearDown();
    }

    // Writes in kCounterNames order; Counters reads back in the same order, so SetCounters(s,
    // Counters(s)) leaves s unchanged.
    static void SetCounters(TSchueler& s, const TCounters& c) {
        s.Unterrichtstage = c[0];
        s.Versaeumnisse = c[1];
        s.Fehltage = c[2];
        s.FehltageU = c[3];
        s.Fehlstunden = c[4];
        s.FehlstundenU = c[5];
    }
    static TCounters Counters(const TSchueler& s) {
        return {s.Unterrichtstage, s.Versaeumnisse, s.Fehltage, s.FehltageU, s.Fehlstunden, s.FehlstundenU};
    }
    TMarkComboBox* Box(const char* name) const {
        // A missing box is reported as a failure, but the EXPECT does not stop the test, so
        // nullptr is still returned.
        auto* box = Frame->findChild<TMarkComboBox*>(QString::fromLatin1(name));
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
    // No check here: i must be 0 to 5, since it indexes kCounterNames directly.
    QSpinBox* Edit(int i) const { return Frame->findChild<QSpinBox*>(QString::fromLatin1(kCounterNames[i])); }
    QCheckBox* NurVerhaltenMitarbeit() const {
        return Frame->findChild<QCheckBox*>(QStringLiteral("cbxNurVerhaltenMitarbeit"));
    }
    // The result is in kCounterNames order, so it compares directly with a TCounters literal.
    TCounters Shown() const {
        TCounters shown{};
        for (int i = 0; i < 6; ++i) {
            shown[static_cast<std::size_t>(i)] = Edit(i)->value();
        }
        return shown;
    }
    // Whether the six counters and their labels are enabled: all (1), none (0) or some (-1).
    int CountersEnabled() const {
        // Spin boxes and labels are counted together, so only 12 means all on. Five enabled spin
        // boxes with five enabled labels give 10, reported as -1.
        int enabled = 0;
        for (int i = 0; i < 6; ++i) {
            QWidget* label = LabelOf(Edit(i));
            EXPECT_NE(label, nullptr) << kCounterNames[i];
            // A missing label counts as disabled, so the result is 1 only if every spin box has an
            // enabled buddy label.
            enabled += (Edit(i)->isEnabled() ? 1 : 0) + (label != nullptr && label->isEnabled() ? 1 : 0);
        }
        return enabled == 12 ? 1 : (enabled == 0 ? 0 : -1);
    }
    // Linear search over all QLabels in the frame for the one whose buddy is control; nullptr when
    // there is none.
    QWidget* LabelOf(QWidget* control) const {
        for (QLabel* label : Frame->findChildren<QLabel*>()) {
            if (label->buddy() == control) {
                return label;
            }
        }
        return nullptr;
    }
    static QStringList Entries(const QComboBox& box) {
        QStringList entries;
        for (int i = 0; i < box.count(); ++i) {
            entries << box.itemText(i);
        }
        return entries;
    }
    void ShowActive() {
        // 201 is the width FitsTheNarrowColumnItIsShownIn requires; the frame must be shown and
        // active for focus and key events to reach its controls.
        Frame->resize(201, 360);
        Frame->show();
        Frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
    }
    static void Key(Qt::Key key) {
        // Sends to the widget focused right now, then processes events so that slots triggered by
        // the key have run before the caller checks.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, Qt::NoModifier);
        QApplication::processEvents();
    }
    static void Type(const QString& text) {
        // Each character goes to the widget focused at that moment. All characters are sent in one
        // burst, and events are processed only once at the end.
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            // The key code is the character's upper-case code and the event text is the character
            // itself, so '2' and '-' arrive with both.
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
        QApplication::processEvents();
    }

    std::unique_ptr<TSchuelerZeugnisdetailsFrame> Frame;
};

TEST_F(PupilMarksZeugnisdetails, ShowsAPupilWithoutMarkingTheDocument) {
    // Showing pupils only reads them: the checks after three switches confirm that neither pupil
    // changed and that Geaendert is still false.
    Frame->SetSchueler(Anna);
    EXPECT_EQ(Entries(*Box("cbxVerhalten")), (QStringList{"", "1", "2", "2", "2-", "befreit"}));
    EXPECT_EQ(Entries(*Box("cbxMitarbeit")), Entries(*Box("cbxVerhalten")));
    EXPECT_EQ(Box("cbxVerhalten")->currentText(), QStringLiteral("2"));
    EXPECT_EQ(Box("cbxMitarbeit")->currentText(), QStringLiteral("befreit"));
    EXPECT_EQ(Shown(), (TCounters{180, 4, 3, 1, 12, -1})); // a single -1 shows as it is
    EXPECT_FALSE(NurVerhaltenMitarbeit()->isChecked());
    EXPECT_EQ(CountersEnabled(), 1);

    Frame->SetSchueler(Ben); // no teaching days
    EXPECT_EQ(Entries(*Box("cbxVerhalten")), (QStringList{"", "2", "14", "15", "befreit"}));
    EXPECT_EQ(Box("cbxVerhalten")->currentText(), QStringLiteral("15"));
    // Ben's Mitarbeit is -1 (checked at the end), which shows as the empty entry.
    EXPECT_EQ(Box("cbxMitarbeit")->currentText(), QString());
    // With Unterrichtstage at -1 the box comes up checked and the counters show 0 and are
    // disabled, while Ben keeps -1 in every field.
    EXPECT_TRUE(NurVerhaltenMitarbeit()->isChecked());
    EXPECT_EQ(Shown(), (TCounters{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(CountersEnabled(), 0);

    Frame->SetSchueler(Anna);
    EXPECT_FALSE(NurVerhaltenMitarbeit()->isChecked());
    EXPECT_EQ(CountersEnabled(), 1);
    EXPECT_FALSE(NotaroDatei->Geaendert);
    EXPECT_EQ(Counters(*Ben), (TCounters{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Counters(*Anna), (TCounters{180, 4, 3, 1, 12, -1}));
    EXPECT_EQ(Ben->Verhalten, 20);
    EXPECT_EQ(Ben->Mitarbeit, -1);
}

// What the counters hold after a sequence of the user's steps and a move to another pupil.
TEST_F(PupilMarksZeugnisdetails, CheckBoxSequences) {
    // This pupil's counters are reset to all zeros before each case; the arguments are the
    // fixture's.
    TSchueler* nullen = AddSchueler(4, 100);
    const struct {
        const char* Name;
        TSchueler* Pupil;
        std::function<void()> Steps;
        // Shown is read right after Steps; Stored is read from the pupil once the frame has moved
        // on to Cem.
        TCounters Shown;  // after the steps
        TCounters Stored; // after moving on
        // Whether the document's Geaendert flag is set by Steps alone.
        bool Geaendert;
    } cases[] = {
        {"just looking at a pupil without teaching days",
         Ben,
         [] {},
         {0, 0, 0, 0, 0, 0},
         {-1, -1, -1, -1, -1, -1},
         false},
        {"clearing the box of a pupil without teaching days",
         Ben,
         [&] { NurVerhaltenMitarbeit()->click(); },
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0},
         true},
        {"typing, then checking the box",
         Anna,
         [&] {
             // Checking the box drops the typed 7: the counters show 0 and the pupil ends up with
             // -1 in every field.
             Edit(2)->setValue(7);
             NurVerhaltenMitarbeit()->click();
         },
         {0, 0, 0, 0, 0, 0},
         {-1, -1, -1, -1, -1, -1},
         true},
        {"typing, checking and clearing brings back what was shown",
         Anna,
         [&] {
             // Checking and then clearing brings back the values shown before, including the typed
             // 7, but the -1 in the last field returns as 0.
             Edit(2)->setValue(7);
             NurVerhaltenMitarbeit()->click();
             NurVerhaltenMitarbeit()->click();
         },
         {180, 4, 7, 1, 12, 0},
         {180, 4, 7, 1, 12, 0},
         true},
        {"checking the box while every counter shows 0",
         nullen,
         [&] { NurVerhaltenMitarbeit()->click(); },
         {0, 0, 0, 0, 0, 0},
         {-1, -1, -1, -1, -1, -1},
         true},
        {"counters take every number",
         Anna,
         [&] {
             // The extreme int values reach the pupil unchanged, so the spin boxes accept the full
             // int range.
             Edit(0)->setValue(std::numeric_limits<int>::min());
             Edit(5)->setValue(std::numeric_limits<int>::max());
         },
         {std::numeric_limits<int>::min(), 4, 3, 1, 12, std::numeric_limits<int>::max()},
         {std::numeric_limits<int>::min(), 4, 3, 1, 12, std::numeric_limits<int>::max()},
         true},
    };
    for (const auto& c : cases) {
        // Every case starts from the same counters, and Geaendert is cleared after SetSchueler, so
        // binding the pupil is not counted.
        SetCounters(*Anna, {180, 4, 3, 1, 12, -1});
        SetCounters(*Ben, {-1, -1, -1, -1, -1, -1});
        SetCounters(*nullen, {0, 0, 0, 0, 0, 0});
        Frame->SetSchueler(c.Pupil);
        NotaroDatei->Geaendert = false;
        c.Steps();
        EXPECT_EQ(Shown(), c.Shown) << c.Name;
        // While the box is checked, all counters and labels are disabled; otherwise all are
        // enabled.
        EXPECT_EQ(CountersEnabled(), NurVerhaltenMitarbeit()->isChecked() ? 0 : 1) << c.Name;
        EXPECT_EQ(NotaroDatei->Geaendert, c.Geaendert) << c.Name;
        // Moving to another pupil is what makes Stored observable.
        Frame->SetSchueler(Cem);
        EXPECT_EQ(Counters(*c.Pupil), c.Stored) << c.Name;
    }
}

TEST_F(PupilMarksZeugnisdetails, MarkBoxesTakeOnlyTheirEntriesFromTheKeyboard) {
    ShowActive();
    Frame->SetSchueler(Anna);
    TMarkComboBox* verhalten = Box("cbxVerhalten");
    verhalten->setFocus();
    // Both characters arrive in one burst, so the box matches the prefix "2-" instead of stopping
    // at the first "2".
    Type(QStringLiteral("2-")); // the start of a mark selects it
    EXPECT_EQ(verhalten->currentText(), QStringLiteral("2-"));
    EXPECT_FALSE(verhalten->view()->isVisible()); // without dropping down
    EXPECT_TRUE(NotaroDatei->Geaendert);
    // Waiting longer than the keyboard input interval makes "x" start a new search instead of
    // extending "2-".
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    Type(QStringLiteral("x")); // no mark starts so: nothing changes
    EXPECT_EQ(verhalten->currentText(), QStringLiteral("2-"));
    Frame->SetSchueler(Ben);
    // In SetUp, 11 showed as "2"; choosing "2-" stores 12.
    EXPECT_EQ(Anna->Verhalten, 12);
    EXPECT_EQ(Anna->Mitarbeit, 30); // untouched

    Frame->SetSchueler(Anna);
    verhalten->setFocus();
    // Delete selects the empty entry, which stores -1.
    Key(Qt::Key_Delete); // empties the box
    EXPECT_EQ(verhalten->currentText(), QString());
    Frame->SetSchueler(Ben);
    EXPECT_EQ(Anna->Verhalten, -1);

    // A pupil of the other mark type gets the mark of its own type for the same text.
    Frame->SetSchueler(Ben);
    Box("cbxMitarbeit")->setFocus();
    Type(QStringLiteral("2"));
    Frame->SetSchueler(Anna);
    // The same text "2" stores 13 for Ben, where Anna's "2" was 11.
    EXPECT_EQ(Ben->Mitarbeit, 13);
}

// Values the controls cannot show (a mark of another mark type, a mark ID no mark has, counters beside a pupil
// without teaching days) stay as they are as long as the user leaves those controls alone.
TEST_F(PupilMarksZeugnisdetails, LookingAtAPupilNeverRewritesWhatTheControlsCannotShow) {
    Cem->Verhalten = 10; // Typ 0: not offered without a class
    Cem->Mitarbeit = 0;  // no mark has this ID
    SetCounters(*Cem, {-1, 2, 3, -1, 5, -1});
    // Neither mark ID matches an entry, so both boxes show empty; Unterrichtstage -1 leaves the
    // box checked.
    Frame->SetSchueler(Cem);
    EXPECT_EQ(Box("cbxVerhalten")->currentText(), QString());
    EXPECT_EQ(Box("cbxMitarbeit")->currentText(), QString());
    EXPECT_TRUE(NurVerhaltenMitarbeit()->isChecked());
    // Even an explicit WriteBack followed by a pupil change must leave Cem's values and the
    // Geaendert flag as they were.
    Frame->WriteBack();
    Frame->SetSchueler(Anna);
    EXPECT_EQ(Cem->Verhalten, 10);
    EXPECT_EQ(Cem->Mitarbeit, 0);
    EXPECT_EQ(Counters(*Cem), (TCounters{-1, 2, 3, -1, 5, -1}));
    EXPECT_FALSE(NotaroDatei->Geaendert);
}

// What is typed is in the document at once (and so in undo and the copy kept for a crash); one field typed
// digit by digit is one undo step, another field or pupil a step of its own.
TEST_F(PupilMarksZeugnisdetails, EachChangeIsStoredAtOnceAndTypingOneFieldIsOneStep) {
    ShowActive();
    Frame->SetSchueler(Anna);
    // Clearing the undo list and the flag makes the counts below start from zero.
    Bearbeitung().Clear();
    NotaroDatei->Geaendert = false;
    Edit(2)->setFocus();
    Edit(2)->selectAll();
    Type(QStringLiteral("12"));
    EXPECT_EQ(Anna->Fehltage, 12); // not waiting for the pupil to change
    EXPECT_TRUE(NotaroDatei->Geaendert);
    // Two digits typed into one field make one undo step.
    EXPECT_EQ(Bearbeitung().Anzahl(), 1u);
    Edit(3)->setFocus();
    Edit(3)->selectAll();
    Type(QStringLiteral("5"));
    Box("cbxVerhalten")->setFocus();
    Type(QStringLiteral("1"));
    // Fehltage, FehltageU and the Verhalten box make three steps.
    ASSERT_EQ(Bearbeitung().Anzahl(), 3u);
    EXPECT_EQ(Anna->FehltageU, 5);

    // The first undo reverts the mark, the second reverts FehltageU from 5 to 1.
    Bearbeitung().Rueckgaengig();
    Bearbeitung().Rueckgaengig();
    EXPECT_EQ(Anna->FehltageU, 1);
    EXPECT_EQ(Edit(3)->value(), 1); // the frame shows what undo brought back
    Bearbeitung().Rueckgaengig();
    EXPECT_EQ(Anna->Fehltage, 3); // back past both digits at once
    EXPECT_EQ(Edit(2)->value(), 3);

    // Typed back to where it was: no step at all.
    Bearbeitung().Clear();
    Edit(4)->setFocus();
    Edit(4)->selectAll();
    // Typing "1" and then "12" ends at Fehlstunden's earlier value of 12, so no step is left.
    Type(QStringLiteral("1"));
    Edit(4)->selectAll();
    Type(QStringLiteral("12"));
    EXPECT_EQ(Anna->Fehlstunden, 12);
    EXPECT_EQ(Bearbeitung().Anzahl(), 0u);

    // Another pupil shown stores nothing more.
    const std::uint64_t edits = NotaroDatei->Bearbeitungen;
    // Switching away and back must not raise the Bearbeitungen counter.
    Frame->SetSchueler(Ben);
    Frame->SetSchueler(Anna);
    EXPECT_EQ(NotaroDatei->Bearbeitungen, edits);
}

TEST_F(PupilMarksZeugnisdetails, WithoutAPupilEverythingIsEmptyAndDisabled) {
    // Before any SetSchueler, every combo box, spin box, check box and label in the frame is
    // disabled.
    for (QWidget* control : Frame->findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(control) || qobject_cast<QSpinBox*>(control) ||
            qobject_cast<QCheckBox*>(control) || qobject_cast<QLabel*>(control)) {
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        }
    }
    Frame->SetSchueler(Anna);
    Edit(1)->setValue(5);
    // Passing nullptr first writes the pending Versaeumnisse value into Anna; afterwards the
    // Verhalten box holds only its single empty entry.
    Frame->SetSchueler(nullptr); // stores into the pupil shown so far
    EXPECT_EQ(Anna->Versaeumnisse, 5);
    EXPECT_FALSE(Box("cbxVerhalten")->isEnabled());
    EXPECT_EQ(Box("cbxVerhalten")->count(), 1);
}

TEST_F(PupilMarksZeugnisdetails, FitsTheNarrowColumnItIsShownIn) {
    Frame->SetSchueler(Anna);
    // The size hint must fit in 201 pixels, and once laid out at that width, no label may be
    // narrower than its own minimum.
    EXPECT_LE(Frame->minimumSizeHint().width(), 201); // the column its hosts give it
    Frame->resize(201, 400);
    Frame->show();
    QApplication::processEvents();
    for (QLabel* label : Frame->findChildren<QLabel*>()) {
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
    }
}

TEST_F(PupilMarksZeugnisdetails, TabGoesTopToBottomAndTheBoxWorksFromTheKeyboard) {
    ShowActive();
    Frame->SetSchueler(Anna);
    Box("cbxVerhalten")->setFocus();
    QStringList order{QApplication::focusWidget()->objectName()};
    // Eight Tabs give nine focus positions: the two mark boxes, the six counters in kCounterNames
    // order, then the check box.
    for (int i = 0; i < 8; ++i) {
        Key(Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order,
              (QStringList{"cbxVerhalten", "cbxMitarbeit", "edtUnterrichtstage", "edtVersaeumnisse", "edtFehltage",
                           "edtFehltageU", "edtFehlstunden", "edtFehlstundenU", "cbxNurVerhaltenMitarbeit"}));

    // Checking the box disables the counters, so the next Tab from cbxMitarbeit skips them.
    Key(Qt::Key_Space); // checks the box
    EXPECT_TRUE(NurVerhaltenMitarbeit()->isChecked());
    Box("cbxMitarbeit")->setFocus();
    Key(Qt::Key_Tab); // the disabled counters are passed over
    EXPECT_EQ(QApplication::focusWidget(), NurVerhaltenMitarbeit());
    // Space clears the box again, re-enabling the counters, so Backtab lands on the last one.
    Key(Qt::Key_Space);
    Key(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtFehlstundenU"));
    Edit(5)->selectAll();
    // Clearing the box turned the last -1 into 0; typing "-1" restores it, so Anna's counters end
    // up unchanged, though toggling the box left Geaendert set.
    Type(QStringLiteral("-1"));
    Frame->SetSchueler(Ben);
    EXPECT_EQ(Counters(*Anna), (TCounters{180, 4, 3, 1, 12, -1}));
    EXPECT_TRUE(NotaroDatei->Geaendert);
}

} // namespace
