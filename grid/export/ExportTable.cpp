#include "ExportTable.h"

#include <chrono>
#include <cmath>
#include <cstdio>

std::string FormatGermanDate(double days) {
    // Years 1 to 9999; anything else (a damaged file's NaN, say) shows as no date.
    if (!std::isfinite(days) || days < -693593.0 || days >= 2958466.0) {
        return {};
    }
    using namespace std::chrono;
    const sys_days epoch = year{1899} / December / 30;
    const year_month_day date{epoch + std::chrono::days{static_cast<int>(std::floor(days))}};
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text;
}
