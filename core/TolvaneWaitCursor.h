#pragma once

#include "TolvaneClasses.h"

#include <cstdint>
#include <functional>
#include <string_view>

// The library's hourglass: a process-wide nesting counter. The BeginWait at level 0 shows the hourglass, the
// EndWait that brings the level back to 0 restores the cursor shown before; an EndWait without a BeginWait does
// nothing. The library knows no screen: the shell plugs in what showing and restoring mean, and without hooks
// the cursor only counts. Reached through WaitCursor(); a second instance raises ETolvaneSingletonError.
class TTolvaneWaitCursor : private TTolvaneSingleInstance<TTolvaneWaitCursor> {
public:
    static constexpr std::string_view StaticClassName = "TTolvaneWaitCursor";

    TTolvaneWaitCursor() = default;

    // `show` remembers the current cursor and shows the hourglass; `restore` brings back the remembered one.
    // Empty functions remove the hooks.
    void SetHooks(std::function<void()> show, std::function<void()> restore);
    void BeginWait();
    void EndWait();
    std::int32_t Level() const { return FLevel; }

private:
    std::function<void()> FShow;
    std::function<void()> FRestore;
    std::int32_t FLevel = 0;
};

// The one wait cursor of the process, created on first use and freed at program end.
TTolvaneWaitCursor& WaitCursor();

// Holds the wait cursor for its lifetime, also when the guarded work throws.
class TTolvaneWaitGuard {
public:
    TTolvaneWaitGuard() { WaitCursor().BeginWait(); }
    ~TTolvaneWaitGuard() { WaitCursor().EndWait(); }
    TTolvaneWaitGuard(const TTolvaneWaitGuard&) = delete;
    TTolvaneWaitGuard& operator=(const TTolvaneWaitGuard&) = delete;
};
