#include "TolvaneTransfer.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct TCurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlDeleter>;

struct TReceived {
    std::string Bytes;
};

size_t Receive(char* data, size_t size, size_t count, void* userData) {
    auto* received = static_cast<TReceived*>(userData);
    const size_t bytes = size * count;
    if (received->Bytes.size() + bytes > static_cast<size_t>(TTolvaneTransfer::MaxSize)) {
        return 0; // libcurl ends the transfer with a write error
    }
    received->Bytes.append(data, bytes);
    return bytes;
}

TCurlHandle NewHandle() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    TCurlHandle handle(curl_easy_init());
    if (!handle) {
        throw ETolvaneTransferError("Die Übertragung kann nicht vorbereitet werden.");
    }
    return handle;
}

// scheme://host:port/path: the user and password travel as options, never inside the URL.
std::string UrlOf(const TTolvaneURI& uri, const char* scheme, std::int32_t defaultPort) {
    if (uri.Host().empty()) {
        throw ETolvaneTransferError("Die Adresse nennt keinen Server.");
    }
    std::string path = uri.Path().empty() ? std::string("/") : uri.Path();
    return std::string(scheme) + "://" + uri.Host() + ':' + std::to_string(uri.PortOr(defaultPort)) + path +
           uri.Document();
}

// Settings every transfer shares: the one allowed protocol, the time-outs, no signals, no proxy, no redirect.
void SetCommonOptions(CURL* handle, const char* protocol, const TTolvaneTransferTimeouts& timeouts, TReceived& received,
                      char* errorBuffer) {
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocol);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocol);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeouts.Connect.count()));
    // Less than one byte a second over the idle time: the server has stopped sending.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.Idle.count()));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(TTolvaneTransfer::MaxSize));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
}

void Perform(CURL* handle, const char* errorBuffer) {
    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        throw ETolvaneTransferError(std::string("Die Übertragung ist fehlgeschlagen: ") +
                                    (errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result)));
    }
}

} // namespace

std::string TTolvaneTransfer::FetchFtp(const TTolvaneURI& uri) const {
    if (uri.Document().empty()) {
        throw ETolvaneTransferError("Die Adresse nennt kein Dokument.");
    }
    const std::string url = UrlOf(uri, "ftp", 21);
    const std::string user = uri.Username().empty() ? std::string("anonymous") : uri.Username();
    const std::string password = uri.Username().empty() ? std::string() : uri.Password();

    TCurlHandle handle = NewHandle();
    TReceived received;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetCommonOptions(handle.get(), "ftp", FTimeouts, received, errorBuffer);
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_FTPPORT, nullptr); // passive
    curl_easy_setopt(handle.get(), CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_TRANSFERTEXT, 0L); // binary
    curl_easy_setopt(handle.get(), CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    // Also the greeting, the login and every other reply must come within the idle time.
    curl_easy_setopt(handle.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(FTimeouts.Idle.count()));
    Perform(handle.get(), errorBuffer);
    return std::move(received.Bytes);
}

std::string TTolvaneTransfer::FetchHttp(const TTolvaneURI& uri) const {
    std::string url = UrlOf(uri, "http", 80);
    if (!uri.Params().empty()) {
        url += '?' + uri.Params();
    }

    TCurlHandle handle = NewHandle();
    TReceived received;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetCommonOptions(handle.get(), "http", FTimeouts, received, errorBuffer);
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, "Notaro 5");
    if (uri.HasUserInfo()) {
        curl_easy_setopt(handle.get(), CURLOPT_USERNAME, uri.Username().c_str());
        curl_easy_setopt(handle.get(), CURLOPT_PASSWORD, uri.Password().c_str());
    }
    Perform(handle.get(), errorBuffer);
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        throw ETolvaneTransferError("Der Server antwortet mit dem Status " + std::to_string(status) + ".");
    }
    return std::move(received.Bytes);
}
