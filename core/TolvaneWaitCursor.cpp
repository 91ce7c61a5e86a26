/*
 * A nesting counter whose hooks run only when the level moves from 0 to 1 and from 1 back to 0.
 */
#include "TolvaneWaitCursor.h"

void TTolvaneWaitCursor::SetHooks(std::function<void()> show, std::function<void()> restore) {
    FShow = std::move(show);
    FRestore = std::move(restore);
}

void TTolvaneWaitCursor::BeginWait() {
    if (FLevel == 0 && FShow) {
        FShow();
    }
    ++FLevel;
}

void TTolvaneWaitCursor::EndWait() {
    // An unmatched EndWait is ignored, so the level never goes negative.
    if (FLevel == 0) {
        return;
    }
    --FLevel;
    if (FLevel == 0 && FRestore) {
        FRestore();
    }
}

TTolvaneWaitCursor& WaitCursor() {
    static TTolvaneWaitCursor cursor;
    return cursor;
}
