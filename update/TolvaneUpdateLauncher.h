#pragma once

#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>

// Starts the updater program with what it needs to replace the running program: the package's link, its size,
// the product name twice and the path of the running program, as five separate arguments in this order. The
// link comes from an unauthenticated document, so only an http, https or ftp URL or a local path is passed on,
// and it can never become more than the one argument.
class TTolvaneUpdateLauncher {
public:
    explicit TTolvaneUpdateLauncher(std::string updaterPath);

    const std::string& UpdaterPath() const { return FUpdaterPath; }
    const std::string& Link() const { return FLink; }
    void SetLink(std::string link) { FLink = std::move(link); }
    std::int32_t Size() const { return FSize; }
    void SetSize(std::int32_t size) { FSize = size; }
    const std::string& ProductName1() const { return FProductName1; }
    void SetProductName1(std::string name) { FProductName1 = std::move(name); }
    const std::string& ProductName2() const { return FProductName2; }
    void SetProductName2(std::string name) { FProductName2 = std::move(name); }
    // The full path of the running program, taken when the launcher was created.
    const std::string& ProgramPath() const { return FProgramPath; }

    // The five arguments the updater receives.
    QStringList Arguments() const;
    // Whether the link may be handed to the updater: an http, https or ftp URL naming a server, or an absolute
    // local path; never one holding control characters.
    static bool IsAcceptableLink(std::string_view link);

    // Starts the updater; false, without a message, when the link is refused, the updater is not an executable
    // file, or it could not be started.
    bool Execute() const;

private:
    std::string FUpdaterPath;
    std::string FLink;
    std::int32_t FSize = -1;
    std::string FProductName1;
    std::string FProductName2;
    std::string FProgramPath;
};
