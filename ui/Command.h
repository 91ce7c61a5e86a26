#pragma once

#include <exception>
#include <functional>
#include <utility>

// The program's answer to an error that escapes a command: the default error box (the message, caption
// "Notaro", error icon, OK); then the program goes on. Commands and slots that may throw are connected through
// Command(), so the error is caught where it arises and never unwinds through Qt's own code.

// Shows the error box for the exception currently being handled or given.
void ShowEscapedError(const std::exception_ptr& error);

// Runs `command`; an error escaping it is shown in the default error box.
void RunCommand(const std::function<void()>& command);

// Wraps a slot without arguments so that an error escaping it is shown in the default error box.
template <typename F> auto Command(F slot) {
    return [slot = std::move(slot)]() { RunCommand(slot); };
}
