#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where something can be fetched from: a URI split into its parts, or a local path kept as it is. A text that is
// an absolute Windows path (\\server\share\..., C:\...) or, on a POSIX system, an absolute POSIX path is a local
// path; any other text is read as a URI, so that "https://..." and a plain "notaro.updateinfo" alike are URIs,
// the latter without a protocol.
class TTolvaneURI {
public:
    TTolvaneURI() = default;
    explicit TTolvaneURI(std::string_view text);

    bool IsLocalPath() const { return FIsLocalPath; }
    // The local path, without surrounding blanks; empty for a URI.
    const std::string& LocalPath() const { return FLocalPath; }

    // The parts of a URI, empty for a local path. User and password are stored decoded; path, document, params
    // and bookmark as they stand in the text. Path is the folder part with its leading and trailing slash
    // ("/a/b/"), Document the name after the last slash.
    const std::string& Protocol() const { return FProtocol; }
    const std::string& Username() const { return FUsername; }
    const std::string& Password() const { return FPassword; }
    bool HasUserInfo() const { return FHasUserInfo; }
    const std::string& Host() const { return FHost; }
    const std::string& Port() const { return FPort; }
    const std::string& Path() const { return FPath; }
    const std::string& Document() const { return FDocument; }
    const std::string& Params() const { return FParams; }
    const std::string& Bookmark() const { return FBookmark; }

    // The port as a number, or `fallback` when there is none or it is not a port number.
    std::int32_t PortOr(std::int32_t fallback) const;
    // Whether the protocol is `protocol`, letter case ignored.
    bool IsProtocol(std::string_view protocol) const;

    // The local path, or the URI assembled from its parts.
    std::string Text() const;

private:
    bool FIsLocalPath = false;
    bool FHasUserInfo = false;
    std::string FLocalPath;
    std::string FProtocol;
    std::string FUsername;
    std::string FPassword;
    std::string FHost;
    std::string FPort;
    std::string FPath;
    std::string FDocument;
    std::string FParams;
    std::string FBookmark;
};
