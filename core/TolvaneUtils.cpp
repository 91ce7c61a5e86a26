/*
 * Byte-string helpers; CompareVersions peels one dotted part at a time with SplitFirst and turns
 * each into a number with VersionPart.
 */
#include "TolvaneUtils.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

bool IsBlank(char c) {
    // Every byte up to the space counts as blank, so tabs and line breaks are trimmed; bytes above
    // 127 are not.
    return static_cast<unsigned char>(c) <= ' ';
}

// A version part as a number; 0 unless the whole part is a decimal Int32 with an optional sign.
std::int32_t VersionPart(std::string_view part) {
    // from_chars accepts a minus but not a plus, hence the removal: "+7" gives 7, while "7a", ""
    // and out-of-range parts give 0.
    if (part.starts_with('+')) {
        part.remove_prefix(1);
    }
    std::int32_t value = 0;
    const char* end = part.data() + part.size();
    const auto [stop, error] = std::from_chars(part.data(), end, value);
    return error == std::errc() && stop == end ? value : 0;
}

} // namespace

std::string Trim(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    // Searching backwards only as far as first keeps last at or after first; an all-blank text
    // yields an empty result.
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), IsBlank).base();
    return std::string(first, last);
}

std::int32_t FirstDelimiter(std::string_view text, std::string_view delimiters) {
    const std::size_t pos = text.find_first_of(delimiters);
    // For example, "ab,c" with "," gives 3.
    return pos == std::string_view::npos ? 0 : static_cast<std::int32_t>(pos + 1);
}

TTolvaneSplit SplitFirst(std::string_view text, std::string_view delimiters) {
    const std::size_t pos = text.find_first_of(delimiters);
    if (pos == std::string_view::npos) {
        return {std::string(text), {}};
    }
    return {std::string(text.substr(0, pos)), std::string(text.substr(pos + 1))};
}

std::string IfEmpty(std::string_view text, std::string_view defaultValue) {
    return std::string(text.empty() ? defaultValue : text);
}

std::int32_t CompareVersions(std::string_view a, std::string_view b) {
    TTolvaneSplit left{{}, std::string(a)};
    TTolvaneSplit right{{}, std::string(b)};
    for (int part = 0; part < 4; ++part) {
        left = SplitFirst(left.Rest, ".");
        right = SplitFirst(right.Rest, ".");
        // In 64 bits, so that parts far apart cannot overflow into the wrong sign.
        const std::int64_t difference =
            static_cast<std::int64_t>(VersionPart(left.Head)) - static_cast<std::int64_t>(VersionPart(right.Head));
        if (difference != 0) {
            // The clamp keeps the sign when the difference leaves Int32: 2147483647 against -5
            // returns the maximum.
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(
                difference, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        }
    }
    return 0;
}
