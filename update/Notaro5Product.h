#pragma once

#include "core/TolvaneClasses.h"
#include "core/TolvaneGuid.h"

#include <string>
#include <string_view>

// What the update service needs to know of this program: its name, its machine-wide registry key, the code by
// which the update information names it, and the version the installation recorded.
class TNotaro5Product : public TTolvaneStaticClass {
public:
    static constexpr std::string_view Name = "Notaro 5";
    static constexpr std::string_view RegistryKey = "Software\\Brenntal Software\\Notaro 5";
    // {7D3F2A1C-5B8E-4C6D-9A0F-3E1B7C2D4F56}, the code under which the maker's update information lists the
    // packages of Notaro 5. It must never change: the server knows the program by it.
    static constexpr TGuid ProductCode{0x7D3F2A1C, 0x5B8E, 0x4C6D, {0x9A, 0x0F, 0x3E, 0x1B, 0x7C, 0x2D, 0x4F, 0x56}};

    // The machine-wide ProductVersion the installation wrote; empty when there is none.
    static std::string InstalledVersion();
};

// Where "Auf Update prüfen..." looks for the update information: the maker's FTP server.
inline constexpr std::string_view Notaro5UpdateLocation =
    "ftp://ftp.brenntal-software.de/brenntal/bin/deu/notaro5/notaro.updateinfo";
