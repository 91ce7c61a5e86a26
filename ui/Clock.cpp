/*
 * Returns the fixed moment while a valid one is set and the system time otherwise; the fixed
 * moment is shared by the whole process.
 */
#include "Clock.h"

namespace {
QDateTime gFixed;
}

QDateTime TClock::Now() {
    return gFixed.isValid() ? gFixed : QDateTime::currentDateTime();
}

void TClock::Fix(const QDateTime& moment) {
    gFixed = moment;
}
