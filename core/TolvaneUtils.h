#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small text helpers of the library. Texts are byte strings; positions count bytes.

// The text without leading and trailing blanks and control characters.
std::string Trim(std::string_view text);

// 1-based position of the first character of `text` that occurs in `delimiters`; 0 when there is none.
std::int32_t FirstDelimiter(std::string_view text, std::string_view delimiters);

// A text cut at its first delimiter: Head before it, Rest after it. Without a delimiter Head is the whole text
// and Rest is empty.
struct TTolvaneSplit {
    std::string Head;
    std::string Rest;
};
TTolvaneSplit SplitFirst(std::string_view text, std::string_view delimiters);

// `text`, or `defaultValue` when `text` is empty.
std::string IfEmpty(std::string_view text, std::string_view defaultValue);

// Compares two dotted version numbers by their first four parts (major, minor, release, build): negative, 0 or
// positive as `a` is lower than, equal to or higher than `b`. A missing part or one that is not a decimal
// number counts as 0; parts after the fourth are ignored.
std::int32_t CompareVersions(std::string_view a, std::string_view b);
