#pragma once

#include <algorithm>
#include <string_view>

// Whether two texts are equal when the ASCII letters are compared without regard to case; all other bytes must
// match exactly. For protocol names and XML names, which are ASCII whatever the locale.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}
