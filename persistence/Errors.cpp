#include "Errors.h"

#include <cerrno>
#include <cstring>

EReadError::EReadError() : Exception("Stream-Lesefehler") {}

EWriteError::EWriteError() : Exception("Stream-Schreibfehler") {}

EListError::EListError(long long index)
    : Exception("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")") {}

EFOpenError::EFOpenError(const std::string& fileName, int errorNumber)
    : Exception("Datei \"" + fileName + "\" kann nicht geöffnet werden. " + SystemErrorText(errorNumber)) {}

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : Exception("Datei \"" + fileName + "\" kann nicht geöffnet werden. " + reason) {}

EFCreateError::EFCreateError(const std::string& fileName, int errorNumber)
    : Exception("Datei \"" + fileName + "\" kann nicht erstellt werden. " + SystemErrorText(errorNumber)) {}

EFCreateError::EFCreateError(const std::string& fileName, const std::string& reason)
    : Exception("Datei \"" + fileName + "\" kann nicht gespeichert werden. " + reason) {}

EFileReadError::EFileReadError(const std::string& fileName, const std::string& reason)
    : EReadError("Die Datei \"" + fileName + "\" kann nicht gelesen werden: " + reason) {}

EFileWriteError::EFileWriteError(const std::string& fileName, const std::string& reason)
    : EWriteError("Die Datei \"" + fileName + "\" kann nicht geschrieben werden: " + reason) {}

std::string SystemErrorText(int errorNumber) {
    // The C library speaks English unless a German locale is installed; the reasons a teacher meets get
    // German words of our own.
    switch (errorNumber) {
    case ENOENT:
        return "Datei oder Verzeichnis nicht gefunden.";
    case EACCES:
    case EPERM:
        return "Zugriff verweigert.";
    case ENOSPC:
        return "Auf dem Datenträger ist kein Platz mehr frei.";
    case EDQUOT:
        return "Das Speicherkontingent ist erschöpft.";
    case EROFS:
        return "Der Datenträger ist schreibgeschützt.";
    case EISDIR:
        return "Der Name bezeichnet ein Verzeichnis.";
    case ENOTDIR:
        return "Ein Teil des Pfads ist kein Verzeichnis.";
    case ENAMETOOLONG:
        return "Der Dateiname ist zu lang.";
    case EIO:
        return "Ein-/Ausgabefehler des Datenträgers.";
    case EBUSY:
    case ETXTBSY:
        return "Die Datei wird gerade verwendet.";
    case EFBIG:
        return "Die Datei ist zu groß.";
    case ELOOP:
        return "Zu viele symbolische Verknüpfungen im Pfad.";
    default:
        return std::string(std::strerror(errorNumber)) + ".";
    }
}
