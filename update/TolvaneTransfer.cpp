#include "TolvaneTransfer.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>

namespace {

// libcurl is opened the first time a transfer runs, not when the program starts: it brings two dozen libraries
// of its own, and a teacher who never checks for updates should not wait for them at every start.
struct TCurl {
    CURLcode (*GlobalInit)(long flags);
    CURL* (*EasyInit)();
    CURLcode (*SetOpt)(CURL* handle, CURLoption option, ...);
    CURLcode (*Perform)(CURL* handle);
    CURLcode (*GetInfo)(CURL* handle, CURLINFO info, ...);
    void (*Cleanup)(CURL* handle);
    const char* (*StrError)(CURLcode code);
};

template <class F> void Resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (function == nullptr) {
        throw ETolvaneTransferError(std::string("Die Übertragungsbibliothek ist unvollständig: ") + name);
    }
}

const TCurl& Curl() {
    static const TCurl api = [] {
        // Kept open for the rest of the program: its functions are used again by later checks.
        void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            throw ETolvaneTransferError("Die Übertragungsbibliothek libcurl fehlt.");
        }
        TCurl loaded{};
        Resolve(library, "curl_global_init", loaded.GlobalInit);
        Resolve(library, "curl_easy_init", loaded.EasyInit);
        Resolve(library, "curl_easy_setopt", loaded.SetOpt);
        Resolve(library, "curl_easy_perform", loaded.Perform);
        Resolve(library, "curl_easy_getinfo", loaded.GetInfo);
        Resolve(library, "curl_easy_cleanup", loaded.Cleanup);
        Resolve(library, "curl_easy_strerror", loaded.StrError);
        loaded.GlobalInit(CURL_GLOBAL_DEFAULT);
        return loaded;
    }();
    return api;
}

struct TCurlDeleter {
    void operator()(CURL* handle) const { Curl().Cleanup(handle); }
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
    TCurlHandle handle(Curl().EasyInit());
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

// Asked by libcurl while a transfer runs, also while it waits for a connection or for data: a non-zero answer
// ends the transfer.
int Progress(void* stop, curl_off_t /*downloadTotal*/, curl_off_t /*downloaded*/, curl_off_t /*uploadTotal*/,
             curl_off_t /*uploaded*/) {
    return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

// Settings every transfer shares: the one allowed protocol, the time-outs, no signals, no proxy, no redirect, and
// the end of the transfer when `stop` is requested.
void SetCommonOptions(CURL* handle, const char* protocol, const TTolvaneTransferTimeouts& timeouts, TReceived& received,
                      char* errorBuffer, const std::stop_token& stop) {
    Curl().SetOpt(handle, CURLOPT_PROTOCOLS_STR, protocol);
    Curl().SetOpt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocol);
    Curl().SetOpt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    Curl().SetOpt(handle, CURLOPT_PROXY, "");
    Curl().SetOpt(handle, CURLOPT_NOSIGNAL, 1L);
    Curl().SetOpt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeouts.Connect.count()));
    // Less than one byte a second over the idle time: the server has stopped sending.
    Curl().SetOpt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().SetOpt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.Idle.count()));
    Curl().SetOpt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.Total.count()));
    Curl().SetOpt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(TTolvaneTransfer::MaxSize));
    Curl().SetOpt(handle, CURLOPT_WRITEFUNCTION, Receive);
    Curl().SetOpt(handle, CURLOPT_WRITEDATA, &received);
    Curl().SetOpt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    if (stop.stop_possible()) {
        Curl().SetOpt(handle, CURLOPT_NOPROGRESS, 0L);
        Curl().SetOpt(handle, CURLOPT_XFERINFOFUNCTION, Progress);
        Curl().SetOpt(handle, CURLOPT_XFERINFODATA, &stop);
    }
}

void Perform(CURL* handle, const char* errorBuffer) {
    const CURLcode result = Curl().Perform(handle);
    if (result != CURLE_OK) {
        throw ETolvaneTransferError(std::string("Die Übertragung ist fehlgeschlagen: ") +
                                    (errorBuffer[0] != '\0' ? errorBuffer : Curl().StrError(result)));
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
    SetCommonOptions(handle.get(), "ftp", FTimeouts, received, errorBuffer, FStop);
    Curl().SetOpt(handle.get(), CURLOPT_URL, url.c_str());
    Curl().SetOpt(handle.get(), CURLOPT_USERNAME, user.c_str());
    Curl().SetOpt(handle.get(), CURLOPT_PASSWORD, password.c_str());
    Curl().SetOpt(handle.get(), CURLOPT_FTPPORT, nullptr); // passive
    Curl().SetOpt(handle.get(), CURLOPT_FTP_USE_EPSV, 1L);
    Curl().SetOpt(handle.get(), CURLOPT_TRANSFERTEXT, 0L); // binary
    Curl().SetOpt(handle.get(), CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    // Also the greeting, the login and every other reply must come within the idle time.
    Curl().SetOpt(handle.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(FTimeouts.Idle.count()));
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
    SetCommonOptions(handle.get(), "http", FTimeouts, received, errorBuffer, FStop);
    Curl().SetOpt(handle.get(), CURLOPT_URL, url.c_str());
    Curl().SetOpt(handle.get(), CURLOPT_HTTPGET, 1L);
    Curl().SetOpt(handle.get(), CURLOPT_USERAGENT, "Notaro 5");
    if (uri.HasUserInfo()) {
        Curl().SetOpt(handle.get(), CURLOPT_USERNAME, uri.Username().c_str());
        Curl().SetOpt(handle.get(), CURLOPT_PASSWORD, uri.Password().c_str());
    }
    Perform(handle.get(), errorBuffer);
    long status = 0;
    Curl().GetInfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        throw ETolvaneTransferError("Der Server antwortet mit dem Status " + std::to_string(status) + ".");
    }
    return std::move(received.Bytes);
}
