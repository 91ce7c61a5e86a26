/*
 * Overrides event dispatch so an exception from any handler is shown through ShowEscapedError and
 * the event counts as unhandled.
 */
#include "Application.h"

#include "ui/Command.h"

TNotaroApplication::TNotaroApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TNotaroApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowEscapedError(std::current_exception());
        return false;
    }
}
