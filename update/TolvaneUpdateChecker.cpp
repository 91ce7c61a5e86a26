/*
 * Decides whether an update location offers a newer package for one product and installed version.
 * A check clears the previous result, has Fetch load the package list from a local file or over
 * ftp or http into FInfos, then scans it in document order for the first package of the product
 * that is newer than the installed version and whose minimum the installed version reaches.
 * FoundInfo points into FInfos by FFoundIndex, so it holds only until the next check. New checkers
 * copy the process-wide default time-outs when constructed; a later change of the default leaves
 * existing checkers alone.
 */
#include "TolvaneUpdateChecker.h"

#include "core/TolvaneUtils.h"
#include "core/TolvaneWaitCursor.h"

#include <sstream>

namespace {

TTolvaneTransferTimeouts& DefaultTimeoutsStore() {
    // A function-local static is created on first use, so its set-up does not depend on the order
    // in which static objects of other files are initialised.
    static TTolvaneTransferTimeouts timeouts;
    return timeouts;
}

} // namespace

TTolvaneUpdateChecker::TTolvaneUpdateChecker(const TGuid& productCode, std::string currentVersion)
    : FProductCode(productCode), FCurrentVersion(std::move(currentVersion)), FTimeouts(DefaultTimeoutsStore()) {}

void TTolvaneUpdateChecker::SetDefaultTimeouts(TTolvaneTransferTimeouts timeouts) {
    DefaultTimeoutsStore() = timeouts;
}

TTolvaneTransferTimeouts TTolvaneUpdateChecker::DefaultTimeouts() {
    return DefaultTimeoutsStore();
}

bool TTolvaneUpdateChecker::Check(std::string_view location) {
    const TTolvaneWaitGuard wait;
    return CheckInBackground(location);
}

bool TTolvaneUpdateChecker::CheckInBackground(std::string_view location, std::stop_token stop) {
    // Reset first, so that a failed or empty check leaves FoundInfo null rather than pointing at
    // the earlier pick.
    FFoundIndex = -1;
    FInfos.Clear();
    const TTolvaneURI uri(location);
    try {
        Fetch(uri, stop);
    } catch (...) {
        // Whatever went wrong, the user can do nothing but try again later; the details help no one.
        FInfos.Clear();
        throw ETolvaneUpdateCheckerError(TolvaneText(TolvaneUpdateMessages::CheckFailed));
    }
    for (std::int32_t i = 0; i < FInfos.Count(); ++i) {
        const TTolvaneUpdateInfo& info = FInfos.Items(i);
        // Example: installed 2.0, a package of version 2.1 with minimum 1.5 is picked; one of
        // version 2.1 with minimum 2.1 is passed over, since the installed version is below its
        // minimum.
        if (info.ProductCode == FProductCode && CompareVersions(info.Version, FCurrentVersion) > 0 &&
            CompareVersions(info.Minimum, FCurrentVersion) <= 0) {
            FFoundIndex = i;
            return true;
        }
    }
    // With nothing picked the list is emptied, so Infos() holds packages only while one of them
    // was found.
    FInfos.Clear();
    return false;
}

void TTolvaneUpdateChecker::Fetch(const TTolvaneURI& uri, const std::stop_token& stop) {
    if (uri.IsLocalPath()) {
        FInfos.LoadFromFile(uri.LocalPath());
        return;
    }
    const TTolvaneTransfer transfer(FTimeouts, stop);
    std::string bytes;
    if (uri.IsProtocol("ftp")) {
        bytes = transfer.FetchFtp(uri);
    } else if (uri.IsProtocol("http")) {
        bytes = transfer.FetchHttp(uri);
    } else {
        return; // nothing we fetch from: no packages
    }
    std::istringstream stream(std::move(bytes));
    FInfos.LoadFromStream(stream);
}

const TTolvaneUpdateInfo* TTolvaneUpdateChecker::FoundInfo() const {
    return FFoundIndex >= 0 ? &FInfos.Items(FFoundIndex) : nullptr;
}
