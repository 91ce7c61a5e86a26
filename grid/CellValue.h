#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One cell as a data source hands it to a grid and takes it back: empty (null), text, integer or date.
// Texts are the data file's Windows-1252 bytes; the grid converts them only where they reach the screen.
// A date counts days since 30 December 1899, the fraction being the time of day; NoDate means no date.
class TCellValue {
public:
    enum class TKind { Null, Text, Integer, Date };

    static constexpr double NoDate = -700000.0;
    // The days a date value may name: 1 January 0001 to 31 December 9999.
    static constexpr double FirstDay = -693593.0;
    static constexpr double LastDay = 2958465.0;

    TCellValue() = default;
    static TCellValue Null() { return {}; }
    static TCellValue Text(std::string_view ansi);
    static TCellValue Integer(std::int64_t value);
    static TCellValue Date(double days);

    TKind Kind() const { return FKind; }
    bool IsNull() const { return FKind == TKind::Null; }

    // The raw parts; each is empty or 0 unless the value is of that kind.
    const std::string& TextValue() const { return FText; }
    std::int64_t IntegerValue() const { return FInteger; }
    double DateValue() const { return FDate; }

    // Whether the value is a date that names a day of the calendar. The no-date marker, a non-finite number
    // and days outside the calendar's range do not; they show as an empty cell.
    bool HasDay() const;

    // The value as text: a text as it is, an integer in decimal, a date as dd.mm.yyyy (empty when it names no
    // day), null as empty text.
    std::string ToText() const;
    // The value as an integer: an integer as it is, a text holding a decimal number (blanks around it allowed);
    // nothing for anything else.
    std::optional<std::int64_t> ToInteger() const;

    friend bool operator==(const TCellValue& a, const TCellValue& b) = default;

private:
    TKind FKind = TKind::Null;
    std::string FText;
    std::int64_t FInteger = 0;
    double FDate = 0.0;
};

// The calendar day of a date value as year, month and day; the fraction of the day is dropped.
struct TCivilDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};
// Only for values with HasDay().
TCivilDate CivilDateOf(double days);
// The date value of a calendar day (time of day 0:00).
double DateValueOf(const TCivilDate& date);
