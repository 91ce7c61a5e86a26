#include "Errors.h"

#include "core/TolvaneText.h"

#include <cerrno>
#include <cstring>

EReadError::EReadError() : Exception(TolvaneText("Stream-Lesefehler")) {}

EWriteError::EWriteError() : Exception(TolvaneText("Stream-Schreibfehler")) {}

EListError::EListError(long long index)
    : Exception(TolvaneFormat("Listenindex überschreitet das Maximum (%d)", {std::to_string(index)})) {}

EFOpenError::EFOpenError(const std::string& fileName, int errorNumber)
    : Exception(
          TolvaneFormat("Datei \"%s\" kann nicht geöffnet werden. %s", {fileName, SystemErrorText(errorNumber)})) {}

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : Exception(TolvaneFormat("Datei \"%s\" kann nicht geöffnet werden. %s", {fileName, reason})) {}

EFCreateError::EFCreateError(const std::string& fileName, int errorNumber)
    : Exception(
          TolvaneFormat("Datei \"%s\" kann nicht erstellt werden. %s", {fileName, SystemErrorText(errorNumber)})) {}

EFCreateError::EFCreateError(const std::string& fileName, const std::string& reason)
    : Exception(TolvaneFormat("Datei \"%s\" kann nicht gespeichert werden. %s", {fileName, reason})) {}

EFileReadError::EFileReadError(const std::string& fileName, const std::string& reason)
    : EReadError(TolvaneFormat("Die Datei \"%s\" kann nicht gelesen werden: %s", {fileName, reason})) {}

EFileWriteError::EFileWriteError(const std::string& fileName, const std::string& reason)
    : EWriteError(TolvaneFormat("Die Datei \"%s\" kann nicht geschrieben werden: %s", {fileName, reason})) {}

std::string SystemErrorText(int errorNumber) {
    // The C library speaks English unless a German locale is installed; the reasons a teacher meets get
    // German words of our own.
    switch (errorNumber) {
    case ENOENT:
        return TolvaneText("Datei oder Verzeichnis nicht gefunden.");
    case EACCES:
    case EPERM:
        return TolvaneText("Zugriff verweigert.");
    case ENOSPC:
        return TolvaneText("Auf dem Datenträger ist kein Platz mehr frei.");
    case EDQUOT:
        return TolvaneText("Das Speicherkontingent ist erschöpft.");
    case EROFS:
        return TolvaneText("Der Datenträger ist schreibgeschützt.");
    case EISDIR:
        return TolvaneText("Der Name bezeichnet ein Verzeichnis.");
    case ENOTDIR:
        return TolvaneText("Ein Teil des Pfads ist kein Verzeichnis.");
    case ENAMETOOLONG:
        return TolvaneText("Der Dateiname ist zu lang.");
    case EIO:
        return TolvaneText("Ein-/Ausgabefehler des Datenträgers.");
    case EBUSY:
    case ETXTBSY:
        return TolvaneText("Die Datei wird gerade verwendet.");
    case EFBIG:
        return TolvaneText("Die Datei ist zu groß.");
    case ELOOP:
        return TolvaneText("Zu viele symbolische Verknüpfungen im Pfad.");
    default:
        return std::string(std::strerror(errorNumber)) + ".";
    }
}
