#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates as the program words them.

// `moment` formatted with `pattern`, in the notation of the program's translatable date patterns: d, dd (day),
// ddd, dddd (short and full weekday name), m, mm (month), mmm, mmmm (short and full month name), yy, yyyy
// (year), h, hh (hour), n, nn (minute), s, ss (second), case-insensitive; text between double or single quotes
// is literal, as is every other character. Names come from `locale`.
QString FormatDateTimePattern(const QString& pattern, const QDateTime& moment, const QLocale& locale);

// `moment` as the short date (with a four-digit year) followed by the long time of `locale`; the time is left
// out when it is exactly midnight.
QString DateTimeToText(const QDateTime& moment, const QLocale& locale);
