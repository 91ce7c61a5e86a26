/*
 * Tests TCellValue's conversions to display text and to integers, and the mapping between day
 * numbers and calendar dates. A date is a count of days with 0.0 on 30.12.1899, so 36526 is
 * 01.01.2000. A fractional part is a time of day and never reaches the text.
 */
#include "grid/CellValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The dates shown run from -693593, which is 01.01.0001, to 2958465, which is 31.12.9999. NoDate,
// values far outside that range, NaN and infinities all show as an empty text instead of a wrong
// date. For -1.25 the whole part -1 picks the day before day 0, so the text is 29.12.1899.
TEST(GridCellValue, ConvertsToTextAsTheGridShowsIt) {
    struct Case {
        TCellValue Value;
        const char* Text;
    };
    const Case cases[] = {
        {TCellValue::Null(), ""},
        {TCellValue::Text("M\xFC"
                          "ller"),
         "M\xFC"
         "ller"},
        {TCellValue::Integer(-17), "-17"},
        {TCellValue::Date(0.0), "30.12.1899"},
        {TCellValue::Date(36526.75), "01.01.2000"}, // the time of day does not show
        {TCellValue::Date(-1.25), "29.12.1899"},    // before 1899 the whole part is still the day
        {TCellValue::Date(2958465.0), "31.12.9999"},
        {TCellValue::Date(-693593.0), "01.01.0001"},
        {TCellValue::Date(TCellValue::NoDate), ""},
        {TCellValue::Date(1e300), ""}, // what a damaged file may hold shows empty
        {TCellValue::Date(std::numeric_limits<double>::quiet_NaN()), ""},
        {TCellValue::Date(-std::numeric_limits<double>::infinity()), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Value.ToText(), c.Text);
    }
}

// Text is trimmed of spaces and may carry one leading sign. An empty text, letters, a decimal, a
// double sign or a number beyond int64 gives no value, while INT64_MAX itself still parses. Null
// and date values never convert, even when a date's number is whole.
TEST(GridCellValue, ConvertsToIntegerOnlyWhatIsANumber) {
    EXPECT_EQ(TCellValue::Integer(5).ToInteger(), 5);
    EXPECT_EQ(TCellValue::Text(" -12 ").ToInteger(), -12);
    EXPECT_EQ(TCellValue::Text("+7").ToInteger(), 7);
    EXPECT_EQ(TCellValue::Text("9223372036854775807").ToInteger(), INT64_MAX);
    for (const char* bad : {"", "abc", "12a", "1.5", "+-3", "99999999999999999999"}) {
        EXPECT_FALSE(TCellValue::Text(bad).ToInteger().has_value()) << bad;
    }
    EXPECT_FALSE(TCellValue::Null().ToInteger().has_value());
    EXPECT_FALSE(TCellValue::Date(10.0).ToInteger().has_value());
}

TEST(GridCellValue, CalendarDaysRoundTrip) {
    // The days cover day 0, a leap day, a date before day 0 and a year's last day. DateValueOf and
    // CivilDateOf must be exact inverses for each of them.
    for (const TCivilDate day :
         {TCivilDate{1899, 12, 30}, TCivilDate{2000, 2, 29}, TCivilDate{1850, 3, 1}, TCivilDate{2024, 12, 31}}) {
        const double value = DateValueOf(day);
        const TCivilDate back = CivilDateOf(value);
        EXPECT_EQ(back.Year, day.Year);
        EXPECT_EQ(back.Month, day.Month);
        EXPECT_EQ(back.Day, day.Day);
    }
    EXPECT_EQ(DateValueOf({2000, 1, 1}), 36526.0);
}

} // namespace
