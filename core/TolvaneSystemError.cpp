/*
 * Turns an operating-system error number into a translated German sentence, with several related
 * numbers sharing one sentence and any unlisted number falling back to a sentence that carries the
 * number and the C library's text. ExceptionText sorts exceptions into three paths: std::bad_alloc
 * becomes the ENOMEM sentence; a std::system_error of the generic or system category goes through
 * SystemErrorText with a detail taken from the exception; anything else keeps its own what().
 * Every sentence passes through TolvaneText, so an installed translator applies to all of them.
 */
#include "TolvaneSystemError.h"

#include "TolvaneText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

std::string SystemErrorText(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return TolvaneText("Datei oder Verzeichnis nicht gefunden.");
    case EACCES:
    case EPERM:
        return TolvaneText("Keine Berechtigung für diesen Zugriff.");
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
    case EOVERFLOW:
        return TolvaneText("Die Datei ist zu groß.");
    case ELOOP:
        return TolvaneText("Zu viele symbolische Verknüpfungen im Pfad.");
    case EMFILE:
    case ENFILE:
        return TolvaneText("Es sind zu viele Dateien gleichzeitig geöffnet.");
    case ENOMEM:
        return TolvaneText("Nicht genügend Arbeitsspeicher.");
    case EEXIST:
        return TolvaneText("Die Datei ist bereits vorhanden.");
    case ENOTEMPTY:
        return TolvaneText("Das Verzeichnis ist nicht leer.");
    case EXDEV:
        return TolvaneText("Die Datei liegt auf einem anderen Datenträger.");
    case ENXIO:
    case ENODEV:
        return TolvaneText("Das Gerät ist nicht vorhanden.");
    case EAGAIN:
        return TolvaneText("Die Datei ist im Moment nicht verfügbar; bitte versuchen Sie es gleich noch einmal.");
    case EINTR:
        return TolvaneText("Der Vorgang wurde unterbrochen.");
    case ENOTSUP:
    case ENOSYS:
        return TolvaneText("Das Dateisystem unterstützt diesen Vorgang nicht.");
    case ESTALE:
    case ENOTCONN:
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ECONNREFUSED:
    case ECONNRESET:
    case ETIMEDOUT:
        return TolvaneText("Das Netzlaufwerk ist nicht erreichbar.");
    default:
        // The number is passed as text because TolvaneFormat only substitutes strings; its %d and
        // %s are filled in that order.
        return TolvaneFormat("Das Betriebssystem meldet den Fehler %d (%s).",
                             {std::to_string(errorNumber), std::strerror(errorNumber)});
    }
}

std::string ExceptionText(const std::exception& error) {
    // std::bad_alloc is not a std::system_error, so without this check its English what() would
    // reach the user.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return SystemErrorText(ENOMEM);
    }
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    // Values of other categories (iostream, future) are not errno numbers and would pick a wrong
    // sentence, so their own message is kept.
    if (system == nullptr ||
        (system->code().category() != std::generic_category() && system->code().category() != std::system_category())) {
        return error.what();
    }
    std::string detail;
    // For filesystem errors the first path is the detail, because what() holds the library's
    // English wording.
    if (const auto* filesystem = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        detail = filesystem->path1().string();
    } else {
        // "<what the program did>: <the system's English text>"
        detail = system->what();
        // With what() "open /tmp/x: No such file or directory" and ENOENT, the English suffix is
        // cut and "open /tmp/x" remains as the detail.
        const std::string english = ": " + system->code().message();
        if (detail.ends_with(english)) {
            detail.resize(detail.size() - english.size());
        } else if (detail == system->code().message()) {
            detail.clear();
        }
    }
    std::string text = SystemErrorText(system->code().value());
    // The result then reads, for example, "Datei oder Verzeichnis nicht gefunden. (open /tmp/x)".
    if (!detail.empty()) {
        text += " (" + detail + ")";
    }
    return text;
}
