#include "shell/Startup.h"

#include <cstdio>
#include <string_view>

namespace {

// Printed before Qt starts, so that the usage can be read on a machine without a desktop session (as the version
// can). The manual page notaro(1) says the same at length.
constexpr const char* kUsageText =
    "Aufruf: notaro [QT-OPTIONEN] [--] [DATEI]\n"
    "        notaro --version\n"
    "        notaro --help\n"
    "\n"
    "Noten, Zeugnisbemerkungen und Zeugnisdaten einer Notaro-Datei (.ntz) erfassen.\n"
    "\n"
    "  DATEI        die Datei, die geöffnet wird (Pfad oder file://-URL); ohne sie öffnet\n"
    "               Notaro die Datei, die beim letzten Beenden offen war\n"
    "  --version    die installierte Version ausgeben, ohne ein Fenster zu öffnen\n"
    "  -h, --help   diese Hilfe ausgeben\n"
    "  --           alles Folgende ist ein Dateiname, auch wenn es mit \"-\" beginnt\n"
    "\n"
    "Optionen von Qt wie -platform NAME oder -style NAME werden an Qt weitergegeben.\n"
    "\n"
    "Rückgabewerte: 0 Erfolg, 1 keine installierte Version gefunden (--version).\n"
    "Notaro braucht eine grafische Sitzung; ohne sie bricht der Start mit einer Meldung ab.\n";

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) {
        std::fputs(kUsageText, stdout);
        return 0;
    }
    return RunNotaro(argc, argv);
}
