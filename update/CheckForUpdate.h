#pragma once

#include "core/TolvaneText.h"

#include <functional>
#include <string_view>

// The command "Auf Update prüfen...": asks `location` (Notaro5UpdateLocation for the real command) for a newer
// package of Notaro 5 for the installed version, asks the user, and on consent starts the updater and ends the
// program. The question goes to the server on a thread of its own behind a small modal window "Suche nach
// Aktualisierungen …" with "Abbrechen", so that the interface keeps repainting; cancelled, the command ends
// without a word. A failure to fetch or read the update information is not caught here:
// ETolvaneUpdateCheckerError "Keine Überprüfung möglich!" goes on to the caller's error box. A missing updater
// goes unreported.
void CheckForUpdate(std::string_view location);

// What ends the program once the updater runs; by default the application's event loop is told to exit at once,
// so that the main window's close handling with its questions does not run. An empty function restores that.
void SetUpdateExitAction(std::function<void()> action);

namespace Notaro5UpdateTexts {
// The question whether to update, its two lines separated by LF CR CR.
inline constexpr std::string_view UpdateFound =
    T_("Es wurde ein neues Update gefunden.\n\r\rMöchten Sie von Version %s auf die neue Version %s aktualisieren?");
inline constexpr std::string_view UpToDate = T_("Die installierte Version %s ist aktuell.");
// The updater's file name, in the folder the updater's installation recorded.
inline constexpr std::string_view UpdaterFileName = "TolvaneUpdate.exe";
} // namespace Notaro5UpdateTexts
