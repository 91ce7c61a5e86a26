/*
 * Splits a location text into its parts and puts it back together. The constructor first decides
 * whether the text is a local path. If not, it cuts off the bookmark after the first '#' and then
 * the params after the first '?'. When "://" is present it takes protocol, user info, host and
 * port, and it splits what remains at the last slash into path and document. Text rebuilds the
 * string and percent-encodes the user info again, while PortOr and IsProtocol interpret the stored
 * parts.
 */
#include "TolvaneURI.h"

#include "AsciiText.h"
#include "core/TolvaneFilePath.h"
#include "core/TolvaneUtils.h"

#include <QByteArray>

#include <charconv>

namespace {

// %XX sequences turned into their bytes.
std::string PercentDecode(std::string_view text) {
    return QByteArray::fromPercentEncoding(QByteArray(text.data(), static_cast<qsizetype>(text.size()))).toStdString();
}

// Encodes what would end the user or password part of an authority.
std::string PercentEncodeUserInfo(const std::string& text) {
    // The listed sub-delimiters stay as they are while ':' and '@' are encoded, so a password
    // holding them survives a pass through Text and back through the constructor.
    return QByteArray::fromStdString(text).toPercentEncoding("!$&'()*+,;=").toStdString();
}

bool IsLocalPathText(std::string_view text) {
    if (TTolvaneFilePath::IsAbsolute(text)) {
        return true;
    }
#ifndef _WIN32
    // Folders on this system are POSIX paths; a URI never starts with a slash.
    const std::string trimmed = Trim(text);
    // Blanks are trimmed first; "//" is excluded, so " /home/x " is a local path and "//srv/share"
    // is parsed as a URI.
    return trimmed.starts_with('/') && !trimmed.starts_with("//");
#else
    return false;
#endif
}

} // namespace

TTolvaneURI::TTolvaneURI(std::string_view text) {
    if (IsLocalPathText(text)) {
        FIsLocalPath = true;
        FLocalPath = Trim(text);
        return;
    }
    std::string_view rest = text;
    // '#' is cut first, so a '?' after it belongs to the bookmark.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        FBookmark = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        FParams = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    // Without "://" there is no protocol, host or port; "notaro.updateinfo" yields only a
    // Document.
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        FProtocol = rest.substr(0, scheme);
        rest = rest.substr(scheme + 3);
        const std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        // The rest keeps its leading slash, which becomes the start of Path.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // The password may itself hold an '@', the host never does.
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            FHasUserInfo = true;
            const std::string_view userInfo = authority.substr(0, at);
            authority = authority.substr(at + 1);
            // The first colon separates user from password, so the password may hold colons;
            // without a colon the password stays empty.
            const std::size_t colon = userInfo.find(':');
            FUsername = PercentDecode(userInfo.substr(0, colon));
            if (colon != std::string_view::npos) {
                FPassword = PercentDecode(userInfo.substr(colon + 1));
            }
        }
        // A port follows the last colon, unless that colon lies inside a bracketed IPv6 address.
        const std::size_t colon = authority.rfind(':');
        const std::size_t bracket = authority.rfind(']');
        // Example: "[::1]:8080" gives port "8080" and host "[::1]"; in "[::1]" the last colon lies
        // before the bracket, so there is no port.
        if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
            FPort = authority.substr(colon + 1);
            authority = authority.substr(0, colon);
        }
        FHost = authority;
    }
    // Example: "/a/b/c.txt" gives Path "/a/b/" and Document "c.txt"; "/a/b/" gives an empty
    // Document.
    const std::size_t lastSlash = rest.rfind('/');
    if (lastSlash == std::string_view::npos) {
        FDocument = rest;
    } else {
        FPath = rest.substr(0, lastSlash + 1);
        FDocument = rest.substr(lastSlash + 1);
    }
}

std::int32_t TTolvaneURI::PortOr(std::int32_t fallback) const {
    std::int32_t port = 0;
    const char* end = FPort.data() + FPort.size();
    const auto [stop, error] = std::from_chars(FPort.data(), end, port);
    // Example: "8080" gives 8080, while "80x", "0", "-5" and "70000" give `fallback`.
    if (FPort.empty() || error != std::errc() || stop != end || port < 1 || port > 65535) {
        return fallback;
    }
    return port;
}

bool TTolvaneURI::IsProtocol(std::string_view protocol) const {
    return EqualsIgnoringAsciiCase(FProtocol, protocol);
}

std::string TTolvaneURI::Text() const {
    if (FIsLocalPath) {
        return FLocalPath;
    }
    std::string text;
    if (!FProtocol.empty()) {
        text += FProtocol + "://";
        if (FHasUserInfo) {
            text += PercentEncodeUserInfo(FUsername);
            // An empty password leaves out the colon, so "u:@h" comes back as "u@h".
            if (!FPassword.empty()) {
                text += ':' + PercentEncodeUserInfo(FPassword);
            }
            text += '@';
        }
        text += FHost;
        if (!FPort.empty()) {
            text += ':' + FPort;
        }
    }
    text += FPath + FDocument;
    if (!FParams.empty()) {
        text += '?' + FParams;
    }
    if (!FBookmark.empty()) {
        text += '#' + FBookmark;
    }
    return text;
}
