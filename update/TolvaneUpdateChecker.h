#pragma once

#include "TolvaneTransfer.h"
#include "TolvaneUpdateInfos.h"
#include "core/TolvaneGuid.h"
#include "core/TolvaneText.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

namespace TolvaneUpdateMessages {
// The one message of every failure to fetch or read the update information.
inline constexpr std::string_view CheckFailed = T_("Keine Überprüfung möglich!");
} // namespace TolvaneUpdateMessages

// Asks an update location whether a newer package of one product exists for the installed version. A location
// is a local path, an ftp:// or an http:// URI; any other protocol offers nothing. The check blocks the calling
// thread.
class TTolvaneUpdateChecker {
public:
    TTolvaneUpdateChecker(const TGuid& productCode, std::string currentVersion);

    // Fetches and reads the update information and picks the first package of the product whose version is
    // higher than the current one and whose minimum is not. True when one was picked. Any failure to fetch or
    // read raises ETolvaneUpdateCheckerError "Keine Überprüfung möglich!". Shows the wait cursor meanwhile.
    bool Check(std::string_view location);
    // The same without the wait cursor, so that it may run on a thread of its own while the interface goes on; a
    // request to `stop` ends a transfer early, which then fails as any other.
    bool CheckInBackground(std::string_view location, std::stop_token stop = {});
    // The picked package, or none unless the last Check returned true.
    const TTolvaneUpdateInfo* FoundInfo() const;

    const TGuid& ProductCode() const { return FProductCode; }
    const std::string& CurrentVersion() const { return FCurrentVersion; }
    const TTolvaneUpdateInfos& Infos() const { return FInfos; }

    void SetTimeouts(TTolvaneTransferTimeouts timeouts) { FTimeouts = timeouts; }
    // The time-outs new checkers start with.
    static void SetDefaultTimeouts(TTolvaneTransferTimeouts timeouts);
    static TTolvaneTransferTimeouts DefaultTimeouts();

private:
    void Fetch(const TTolvaneURI& uri, const std::stop_token& stop);

    TGuid FProductCode;
    std::string FCurrentVersion;
    TTolvaneUpdateInfos FInfos;
    std::int32_t FFoundIndex = -1;
    TTolvaneTransferTimeouts FTimeouts;
};
