#pragma once

#include "persistence/Errors.h"

// A list export that could not be written. The messages are the ones the user meets.
class EExportError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kExportDateiNichtErzeugt = "Exportdatei kann nicht erzeugt werden!";
inline constexpr const char* kFehlerBeimSchreibenXls = "Fehler beim Schreiben der XLS Datei";
