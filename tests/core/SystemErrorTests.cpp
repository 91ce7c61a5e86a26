// What the operating system reports reaches the teacher in the program's own German words.

#include "core/TolvaneSystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

TEST(SystemError, TheCommonCausesHaveGermanSentencesAndTheRestNamesTheSystemsTextAsADetail) {
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {EACCES, "Keine Berechtigung für diesen Zugriff."},
        {EPERM, "Keine Berechtigung für diesen Zugriff."},
        {ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei."},
        {EDQUOT, "Das Speicherkontingent ist erschöpft."},
        {ENOENT, "Datei oder Verzeichnis nicht gefunden."},
        {ELOOP, "Zu viele symbolische Verknüpfungen im Pfad."},
        {EROFS, "Der Datenträger ist schreibgeschützt."},
        {EISDIR, "Der Name bezeichnet ein Verzeichnis."},
        {ENAMETOOLONG, "Der Dateiname ist zu lang."},
        {EMFILE, "Es sind zu viele Dateien gleichzeitig geöffnet."},
        {EIO, "Ein-/Ausgabefehler des Datenträgers."},
        {ESTALE, "Das Netzlaufwerk ist nicht erreichbar."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(SystemErrorText(c.error), c.text);
    }
    // One the program has no words for: German around it, the system's own text only as the detail.
    EXPECT_EQ(SystemErrorText(ECHILD),
              "Das Betriebssystem meldet den Fehler " + std::to_string(ECHILD) + " (" + std::strerror(ECHILD) + ").");
}

TEST(SystemError, AnErrorOfTheSystemIsToldInGermanWithWhatWasDoneAsTheDetail) {
    EXPECT_EQ(ExceptionText(std::system_error(EACCES, std::generic_category(), "/home/lehrer/.local/state/Notaro")),
              "Keine Berechtigung für diesen Zugriff. (/home/lehrer/.local/state/Notaro)");
    EXPECT_EQ(ExceptionText(std::system_error(ENOSPC, std::system_category())),
              "Auf dem Datenträger ist kein Platz mehr frei.");
    EXPECT_EQ(ExceptionText(std::filesystem::filesystem_error("kopieren", "/mnt/stick/5a.ntz",
                                                              std::make_error_code(std::errc::read_only_file_system))),
              "Der Datenträger ist schreibgeschützt. (/mnt/stick/5a.ntz)");
    EXPECT_EQ(ExceptionText(std::runtime_error("Die Datei ist beschädigt.")), "Die Datei ist beschädigt.");
    EXPECT_EQ(ExceptionText(std::bad_alloc()), "Nicht genügend Arbeitsspeicher.");
}

} // namespace
