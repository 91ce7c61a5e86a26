#pragma once

#include <QDateTime>

// The program's idea of "now". Tests fix it so that texts built from today's date are known in advance.
class TClock {
public:
    static QDateTime Now();
    // From now on Now() returns `moment`; an invalid moment returns to the system clock.
    static void Fix(const QDateTime& moment);
};
