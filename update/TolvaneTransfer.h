#pragma once

#include "TolvaneURI.h"
#include "core/TolvaneExceptions.h"

#include <chrono>
#include <stop_token>
#include <string>

// How long a transfer waits before it gives up: for the connection to be made, for the next data once it is (on
// FTP also for each reply of the server), and for the whole transfer, so that a server that keeps sending a byte
// now and then cannot keep it going either. Without them the program would hang, since the transfer runs on the
// user-interface thread.
struct TTolvaneTransferTimeouts {
    std::chrono::seconds Connect{15};
    std::chrono::seconds Idle{30};
    std::chrono::milliseconds Total{std::chrono::seconds(60)};
};

// A transfer failed: no connection, a refused login, a missing document, a time-out, an HTTP error status.
class ETolvaneTransferError : public ETolvaneException {
public:
    using ETolvaneException::ETolvaneException;
};

// Fetches one small document into memory over FTP or HTTP, blocking the calling thread, which may be any. Each
// call allows only its own protocol (no redirects, no proxy) and closes its connection before it returns or
// throws. A request to `stop` ends a running transfer within about a second, with ETolvaneTransferError.
class TTolvaneTransfer {
public:
    // The most a transfer accepts; more ends it with an error.
    static constexpr long long MaxSize = 4 * 1024 * 1024;

    explicit TTolvaneTransfer(TTolvaneTransferTimeouts timeouts = {}, std::stop_token stop = {})
        : FTimeouts(timeouts), FStop(std::move(stop)) {}

    // Passive mode, binary transfer, the URI's port or 21, the URI's user and password or "anonymous" with an
    // empty password; changes into the URI's folder and retrieves its document.
    std::string FetchFtp(const TTolvaneURI& uri) const;
    // A GET of the URI at its port or 80; only a 2xx answer counts.
    std::string FetchHttp(const TTolvaneURI& uri) const;

private:
    TTolvaneTransferTimeouts FTimeouts;
    std::stop_token FStop;
};
