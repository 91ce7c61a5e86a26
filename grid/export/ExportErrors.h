#pragma once

#include "persistence/Errors.h"

// A list export that could not be written. The messages are the ones the user meets.
class EExportError : public Exception {
public:
    using Exception::Exception;
};

// Marks a message for the export module's own catalogue template; the module translates it where it shows it.
#define NX_(text) text

inline constexpr const char* kExportDateiNichtErzeugt = NX_("Exportdatei kann nicht erzeugt werden!");
inline constexpr const char* kFehlerBeimSchreibenXls = NX_("Fehler beim Schreiben der XLS Datei");
