/*
 * Turns any exception that escapes a command into an error box and then returns normally, so the
 * caller carries on.
 */
#include "Command.h"

#include "MessageBox.h"
#include "Translation.h"

#include "core/TolvaneSystemError.h"

#include <new>

void ShowEscapedError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        TMessageBox::ShowError(Translate("Nicht genügend Arbeitsspeicher."));
    } catch (const std::exception& e) {
        TMessageBox::ShowError(QString::fromStdString(ExceptionText(e))); // the system's errors in German too
    } catch (...) {
        TMessageBox::ShowError(Translate("Unbekannter Fehler."));
    }
}

void RunCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (...) {
        ShowEscapedError(std::current_exception());
    }
}
