#pragma once

// The process-wide busy cursor. Beginning at nesting level 0 shows the hourglass over whatever cursor was
// shown; every begin raises the level, every end lowers it while it is above 0, and the end that reaches 0
// restores the previous cursor. An end without a begin does nothing.
class TBusyCursor {
public:
    static void Begin();
    static void End();
    static int Level();
};

// Shows the busy cursor for the lifetime of the guard, also when the guarded work throws.
class TBusyCursorGuard {
public:
    TBusyCursorGuard() { TBusyCursor::Begin(); }
    ~TBusyCursorGuard() { TBusyCursor::End(); }
    TBusyCursorGuard(const TBusyCursorGuard&) = delete;
    TBusyCursorGuard& operator=(const TBusyCursorGuard&) = delete;
};
