#pragma once

#include <exception>
#include <string>

// The program's own German words for what the operating system reports, so that no bare English phrase of the C
// library reaches a dialog. The reasons a teacher meets (no permission, no space, not found, too many links, a
// read-only disk …) have sentences of their own; any other names the system's number and text as a detail.
std::string SystemErrorText(int errorNumber);

// The message of an error for the user: a std::system_error of the operating system (a std::filesystem error
// included) in the words above, with what the program was doing (a path) as a detail; any other error's own
// message, which this program writes in German.
std::string ExceptionText(const std::exception& error);
