#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The command-line companion for school offices and scripts. Returns the process exit code:
// 0 success, 1 `check` found a difference, 2 unreadable or bad input (or an output that cannot be written),
// 64 wrong usage.
int RunNotaroTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
