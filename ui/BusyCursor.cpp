/*
 * Keeps one nesting counter for the whole process, so only the outermost Begin sets the wait
 * cursor and only the End that brings the counter back to 0 restores it.
 */
#include "BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace {
int gLevel = 0;
}

void TBusyCursor::Begin() {
    if (gLevel == 0) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ++gLevel;
}

void TBusyCursor::End() {
    if (gLevel == 0) {
        return;
    }
    --gLevel;
    if (gLevel == 0) {
        QApplication::restoreOverrideCursor();
    }
}

int TBusyCursor::Level() {
    return gLevel;
}
