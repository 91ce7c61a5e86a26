/*
 * Tests the process-wide wait cursor's nesting counter. BeginWait and EndWait raise and lower a
 * level, and the show and restore hooks run only on the step from 0 to 1 and back to 0. The
 * fixture installs hooks that log into Log. TearDown clears the hooks and unwinds any level a test
 * left behind, because the cursor outlives each test and the next SetUp asserts level 0. The RAII
 * guard is also checked to unwind when the work throws.
 */
#include "core/TolvaneWaitCursor.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The wait cursor lives for the whole test program; each test starts at level 0 with hooks that log 'S' for
// showing the hourglass and 'R' for restoring the cursor.
class CoreWaitCursor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(WaitCursor().Level(), 0);
        // The lambdas capture this, so TearDown must clear them before the fixture is destroyed,
        // or a later BeginWait would write into a dead Log.
        WaitCursor().SetHooks([this] { Log += 'S'; }, [this] { Log += 'R'; });
    }
    void TearDown() override {
        WaitCursor().SetHooks({}, {});
        while (WaitCursor().Level() > 0) {
            WaitCursor().EndWait();
        }
    }

    std::string Log;
};

// Each case is a string of calls run against the shared cursor. An EndWait at level 0 is ignored,
// so "E" logs nothing and "BEE" still ends at 0 with "SR". Only the outer pair of "BBEE" touches
// the cursor.
TEST_F(CoreWaitCursor, OnlyTheOutermostBeginAndEndTouchTheCursor) {
    const struct {
        const char* calls; // B BeginWait, E EndWait
        const char* log;
        std::int32_t level;
    } cases[] = {
        {"B", "S", 1}, {"BE", "SR", 0},   {"BBEE", "SR", 0},   {"BBE", "S", 1},
        {"E", "", 0},  {"EEBE", "SR", 0}, {"BEBE", "SRSR", 0}, {"BEE", "SR", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calls);
        // The log and the level are reset per case so each expectation sees only its own calls.
        // The drain loop after the checks brings the level back to 0 for the next case.
        Log.clear();
        for (const char* call = c.calls; *call != '\0'; ++call) {
            if (*call == 'B') {
                WaitCursor().BeginWait();
            } else {
                WaitCursor().EndWait();
            }
        }
        EXPECT_EQ(Log, c.log);
        EXPECT_EQ(WaitCursor().Level(), c.level);
        while (WaitCursor().Level() > 0) {
            WaitCursor().EndWait();
        }
    }
}

// With empty hooks the counter still nests to 2, and the third EndWait leaves it at 0 rather than
// going negative. Log stays empty because the fixture's hooks were replaced.
TEST_F(CoreWaitCursor, WithoutHooksItOnlyCounts) {
    WaitCursor().SetHooks({}, {});
    WaitCursor().BeginWait();
    WaitCursor().BeginWait();
    EXPECT_EQ(WaitCursor().Level(), 2);
    WaitCursor().EndWait();
    WaitCursor().EndWait();
    WaitCursor().EndWait();
    EXPECT_EQ(WaitCursor().Level(), 0);
    EXPECT_EQ(Log, "");
}

// Unwinding destroys the inner guard first, which only lowers the level to 1. The outer guard's
// destructor then reaches 0 and restores, so the whole nested, throwing block logs a single "SR".
TEST_F(CoreWaitCursor, GuardRestoresAlsoWhenTheWorkThrows) {
    try {
        const TTolvaneWaitGuard outer;
        const TTolvaneWaitGuard inner;
        EXPECT_EQ(WaitCursor().Level(), 2);
        throw std::runtime_error("Verbindung abgebrochen");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Log, "SR");
    EXPECT_EQ(WaitCursor().Level(), 0);
}

} // namespace
