/*
 * A cell value tagged by kind (null, text, integer, date) and built by factory functions. Dates
 * are day counts with day 0 on 30 December 1899 and the fraction as the time of day; CivilDateOf
 * and DateValueOf convert them by shifting day counts since 1970 by kEpochOffset. ToText renders
 * each kind as text, and ToInteger reads an integer from an integer or from text.
 */
#include "CellValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
// 30 December 1899 counted from 1 January 1970.
constexpr std::int64_t kEpochOffset = -25569;

// Days since 1 January 1970 of a day of the proleptic Gregorian calendar, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counting January and February as months of the previous year puts the leap day at the year's
    // end, so the month lengths from March on follow a fixed pattern.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // 1 March gives doy 0; 1 January 1970 runs through as y 1969, era 4, yoe 369, doy 306 and
    // returns 0.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

TCivilDate CivilFromDays(std::int64_t z) {
    z += 719468;
    // Subtracting 146096 before dividing rounds negative day counts down, so days before 1 March
    // of year 0 land in the right era.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}
} // namespace

TCellValue TCellValue::Text(std::string_view ansi) {
    TCellValue value;
    value.FKind = TKind::Text;
    value.FText.assign(ansi);
    return value;
}

TCellValue TCellValue::Integer(std::int64_t number) {
    TCellValue value;
    value.FKind = TKind::Integer;
    value.FInteger = number;
    return value;
}

TCellValue TCellValue::Date(double days) {
    TCellValue value;
    value.FKind = TKind::Date;
    value.FDate = days;
    return value;
}

bool TCellValue::HasDay() const {
    // NaN and infinities are rejected; the bound LastDay + 1 still admits any time of the last
    // day.
    return FKind == TKind::Date && std::isfinite(FDate) && FDate != NoDate && FDate >= FirstDay &&
           FDate < LastDay + 1.0;
}

std::string TCellValue::ToText() const {
    switch (FKind) {
    case TKind::Text:
        return FText;
    case TKind::Integer:
        return std::to_string(FInteger);
    case TKind::Date: {
        if (!HasDay()) {
            return {};
        }
        const TCivilDate date = CivilDateOf(FDate);
        char buffer[16];
        // Value 1.0 is day -25568 since 1970 and prints as "31.12.1899".
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", date.Day, date.Month, date.Year);
        return buffer;
    }
    case TKind::Null:
        break;
    }
    return {};
}

std::optional<std::int64_t> TCellValue::ToInteger() const {
    if (FKind == TKind::Integer) {
        return FInteger;
    }
    if (FKind != TKind::Text) {
        return std::nullopt;
    }
    std::string_view text = FText;
    // Only spaces and tabs are trimmed here, not other control characters.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // The plus is dropped only before a digit, so "+" and "+-5" still fail, while from_chars
    // handles a minus itself.
    if (text.size() > 1 && text.front() == '+' && text[1] >= '0' && text[1] <= '9') {
        text.remove_prefix(1);
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Empty text, trailing characters such as "12abc" and values outside Int64 all give no number.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

TCivilDate CivilDateOf(double days) {
    // The whole part is the day, also before 1899: -1.25 is 29 December 1899, 6:00.
    return CivilFromDays(static_cast<std::int64_t>(std::trunc(days)) + kEpochOffset);
}

// The inverse of CivilDateOf without a time part: 30.12.1899 gives 0 and 01.01.1970 gives 25569.
double DateValueOf(const TCivilDate& date) {
    return static_cast<double>(
        DaysFromCivil(date.Year, static_cast<unsigned>(date.Month), static_cast<unsigned>(date.Day)) - kEpochOffset);
}
