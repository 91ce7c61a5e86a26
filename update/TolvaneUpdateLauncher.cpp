/*
 * Checks an update package link and starts the updater program with it. Execute first tests the
 * link with IsAcceptableLink, then that the updater path names an executable file. Only then does
 * it pass the five arguments from Arguments to TTolvaneFileLauncher as a list. The path of the
 * running program is taken once, in the constructor.
 */
#include "TolvaneUpdateLauncher.h"

#include "TolvaneFileLauncher.h"
#include "TolvaneURI.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

std::string RunningProgramPath() {
    // Qt knows the program's path only once an application object exists; without one, the
    // /proc/self/exe link is read, and a failure gives an empty path.
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationFilePath().toStdString();
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

bool IsHostCharacter(char c) {
    // Letters, digits and the characters of percent-escapes, IPv6 brackets and ports; any other
    // character in the host, such as a space or a quote, refuses the link.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~%[]:").find(c) != std::string_view::npos;
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TTolvaneUpdateLauncher::TTolvaneUpdateLauncher(std::string updaterPath)
    : FUpdaterPath(std::move(updaterPath)), FProgramPath(RunningProgramPath()) {}

QStringList TTolvaneUpdateLauncher::Arguments() const {
    return {FromUtf8(FLink), QString::number(FSize), FromUtf8(FProductName1), FromUtf8(FProductName2),
            FromUtf8(FProgramPath)};
}

bool TTolvaneUpdateLauncher::IsAcceptableLink(std::string_view link) {
    const bool hasControl =
        std::any_of(link.begin(), link.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (link.empty() || hasControl) {
        return false;
    }
    const TTolvaneURI uri(link);
    // A local path is accepted without a host check.
    if (uri.IsLocalPath()) {
        return true;
    }
    const bool knownProtocol = uri.IsProtocol("http") || uri.IsProtocol("https") || uri.IsProtocol("ftp");
    return knownProtocol && !uri.Host().empty() && std::all_of(uri.Host().begin(), uri.Host().end(), IsHostCharacter);
}

bool TTolvaneUpdateLauncher::Execute() const {
    if (!IsAcceptableLink(FLink)) {
        return false;
    }
    const QFileInfo updater(FromUtf8(FUpdaterPath));
    if (!updater.isFile() || !updater.isExecutable()) {
        return false;
    }
    TTolvaneFileLauncher launcher(updater.absoluteFilePath());
    launcher.SetParameters(Arguments());
    return launcher.Execute();
}
