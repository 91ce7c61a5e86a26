/*
 * Formats dates with the program's own pattern letters, and with the locale's short date and long
 * time. FormatDateTimePattern scans the pattern from left to right and copies quoted parts and
 * other characters unchanged. It hands each run of one field letter to Field, where the run's
 * length picks between a padded number and a name.
 */
#include "DateText.h"

namespace {

QString Padded(int value, qsizetype width) {
    // Pads with zeros to at least `width` digits but never cuts a longer value, so a single d
    // still shows 12 as "12".
    return QStringLiteral("%1").arg(value, static_cast<int>(width), 10, QLatin1Char('0'));
}

QString Field(QChar letter, qsizetype count, const QDateTime& moment, const QLocale& locale) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    // The letter's case plays no part: M and m both mean month, and minutes use n instead.
    switch (letter.toLower().unicode()) {
    case u'd':
        if (count >= 4) {
            return locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        }
        if (count == 3) {
            return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
        }
        return Padded(date.day(), count);
    case u'm':
        if (count >= 4) {
            return locale.monthName(date.month(), QLocale::LongFormat);
        }
        if (count == 3) {
            return locale.monthName(date.month(), QLocale::ShortFormat);
        }
        return Padded(date.month(), count);
    case u'y':
        // A year run of three or more letters prints four digits; one or two letters print only
        // the last two digits, with a leading zero where needed.
        return count >= 3 ? Padded(date.year(), 4) : Padded(date.year() % 100, 2);
    case u'h':
        return Padded(time.hour(), count);
    case u'n':
        return Padded(time.minute(), count);
    case u's':
        return Padded(time.second(), count);
    default:
        // FormatDateTimePattern never reaches this branch, because it only passes the six field
        // letters.
        return QString(count, letter);
    }
}

} // namespace

QString FormatDateTimePattern(const QString& pattern, const QDateTime& moment, const QLocale& locale) {
    QString result;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == u'"' || c == u'\'') {
            // An unclosed quote makes the rest of the pattern literal: "'at" gives "at", and i
            // then lands past the end, which ends the loop.
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            result += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        if (lower == u'd' || lower == u'm' || lower == u'y' || lower == u'h' || lower == u'n' || lower == u's') {
            qsizetype count = 1;
            // Runs are matched without regard to case, so "dD" counts as one two-letter day field.
            while (i + count < pattern.size() && pattern.at(i + count).toLower() == lower) {
                ++count;
            }
            result += Field(c, count, moment, locale);
            i += count;
            continue;
        }
        result += c;
        ++i;
    }
    return result;
}

QString DateTimeToText(const QDateTime& moment, const QLocale& locale) {
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // The year is widened only when the format has no four-digit year, so "dd.MM.yy" becomes
    // "dd.MM.yyyy".
    if (!dateFormat.contains(QStringLiteral("yyyy"))) {
        dateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    }
    QString text = locale.toString(moment.date(), dateFormat);
    const QTime time = moment.time();
    // The time is dropped only at exactly midnight to the second; milliseconds are not looked at.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
        // The long time without the time zone, which the short date's neighbour never shows.
        QString timeFormat = locale.timeFormat(QLocale::LongFormat);
        // Removing every 't' drops Qt's time-zone field, and trimmed() then removes the space it
        // leaves at either end.
        timeFormat.remove(QLatin1Char('t'));
        text += u' ' + locale.toString(time, timeFormat.trimmed());
    }
    return text;
}
