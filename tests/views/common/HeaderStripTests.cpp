/*
 * Checks that each header strip presses its own first, prior, next and last buttons for Alt+Home,
 * Alt+Left, Alt+Right and Alt+End only while the keyboard focus is inside the host frame it
 * belongs to. It also checks the strip's button size, tooltips, export button text, bold header
 * label and caption. The fixture puts hosts side by side in one window, each a frame with a strip
 * and a line edit, so two strips with the same shortcuts live in one window and must not answer
 * for each other.
 */
#include "views/common/HeaderStrip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two hosts side by side, each with a strip and an edit: the keys act on the strip of the host that has the
// keyboard, as with the two matrices of one view.
class HeaderStripTest : public ::testing::Test {
protected:
    struct THost {
        QWidget* Frame;
        THeaderStrip* Strip;
        QLineEdit* Edit;
    };
    // Each host is added to the window's layout, which SetUp must have created first, or
    // Window.layout() would be null.
    THost AddHost(const THeaderStrip::THints& hints) {
        auto* frame = new QWidget(&Window);
        auto* strip = new THeaderStrip(frame, hints, frame);
        auto* edit = new QLineEdit(frame);
        auto* layout = new QHBoxLayout(frame);
        layout->addWidget(strip);
        layout->addWidget(edit);
        Window.layout()->addWidget(frame);
        return {frame, strip, edit};
    }
    // The layout gets the window as parent and owns nothing else; hosts added later by AddHost go
    // into it from left to right.
    void SetUp() override { new QHBoxLayout(&Window); }

    QWidget Window;
};

TEST_F(HeaderStripTest, NavigationKeysClickTheButtonsOfTheHostWithTheKeyboard) {
    const THost pupils = AddHost(THeaderStrip::SchuelerHints());
    const THost subjects = AddHost(THeaderStrip::FachHints());
    Window.show();
    Window.activateWindow();
    // Keys are sent only once the window is active, since the strip's shortcuts are expected to
    // act on the window that has the keyboard.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));

    // Pointers to members let one loop check the same button on either strip.
    const struct {
        QToolButton* THeaderStrip::*Button;
        Qt::Key Key;
    } keys[] = {{&THeaderStrip::btnFirst, Qt::Key_Home},
                {&THeaderStrip::btnPrior, Qt::Key_Left},
                {&THeaderStrip::btnNext, Qt::Key_Right},
                {&THeaderStrip::btnLast, Qt::Key_End}};
    subjects.Edit->setFocus();
    // Lets the focus change reach the edit before the first key is sent.
    QApplication::processEvents();
    for (const auto& [button, key] : keys) {
        // Two spies per key: the focused host's strip must click once and the other strip not at
        // all.
        QSignalSpy own(subjects.Strip->*button, &QToolButton::clicked);
        QSignalSpy other(pupils.Strip->*button, &QToolButton::clicked);
        QTest::keyClick(subjects.Edit, key, Qt::AltModifier);
        EXPECT_EQ(own.count(), 1) << key;
        EXPECT_EQ(other.count(), 0) << key;
        EXPECT_EQ((subjects.Strip->*button)->size(), QSize(23, 23));
    }
    // The tooltip text comes from the hints the strip was built with, and the shortcut is appended
    // in brackets.
    EXPECT_EQ(subjects.Strip->btnNext->toolTip(), QStringLiteral("Nächstes Fach (Alt+Right)"));
    EXPECT_EQ(pupils.Strip->btnFirst->toolTip(), QStringLiteral("Erster Schüler (Alt+Home)"));
    EXPECT_EQ(pupils.Strip->btnExcelExport->text(), QStringLiteral("Export nach Excel..."));
    EXPECT_TRUE(pupils.Strip->lblHeader->font().bold());
    pupils.Strip->SetCaption(QStringLiteral("5a"));
    EXPECT_EQ(pupils.Strip->Caption(), QStringLiteral("5a"));
}

} // namespace
