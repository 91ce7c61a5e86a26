/*
 * Builds the German, screen-ready messages of the persistence errors through TolvaneText and
 * TolvaneFormat, filling the placeholders from the argument list in order.
 */
#include "Errors.h"

#include "core/TolvaneText.h"

EReadError::EReadError() : Exception(TolvaneText("Stream-Lesefehler")) {}

EWriteError::EWriteError() : Exception(TolvaneText("Stream-Schreibfehler")) {}

// The index is handed over as its decimal text from std::to_string.
EListError::EListError(long long index)
    : Exception(TolvaneFormat("Listenindex überschreitet das Maximum (%d)", {std::to_string(index)})) {}

// The int overloads turn an errno into text with SystemErrorText; the string overloads take a
// reason that is already worded.
EFOpenError::EFOpenError(const std::string& fileName, int errorNumber)
    : Exception(
          TolvaneFormat("Datei \"%s\" kann nicht geöffnet werden. %s", {fileName, SystemErrorText(errorNumber)})) {}

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : Exception(TolvaneFormat("Datei \"%s\" kann nicht geöffnet werden. %s", {fileName, reason})) {}

EFCreateError::EFCreateError(const std::string& fileName, int errorNumber)
    : Exception(
          TolvaneFormat("Datei \"%s\" kann nicht erstellt werden. %s", {fileName, SystemErrorText(errorNumber)})) {}

// Unlike the errno form, this one says the file cannot be saved, for a save that is refused with a
// stated reason.
EFCreateError::EFCreateError(const std::string& fileName, const std::string& reason)
    : Exception(TolvaneFormat("Datei \"%s\" kann nicht gespeichert werden. %s", {fileName, reason})) {}

EFileReadError::EFileReadError(const std::string& fileName, const std::string& reason)
    : EReadError(TolvaneFormat("Die Datei \"%s\" kann nicht gelesen werden: %s", {fileName, reason})) {}

EFileWriteError::EFileWriteError(const std::string& fileName, const std::string& reason)
    : EWriteError(TolvaneFormat("Die Datei \"%s\" kann nicht geschrieben werden: %s", {fileName, reason})) {}
