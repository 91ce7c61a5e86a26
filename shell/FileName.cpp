/*
 * Converts file names between the bytes that system calls take and QString with no loss: valid
 * UTF-8 runs decode as usual, and each other byte becomes a lone low surrogate that EncodeFileName
 * turns back into that byte. ValidSequence decides what counts as valid, and the existence and
 * absolute-name helpers pass names through this conversion.
 */
#include "FileName.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Escapes fill only U+DC80 to U+DCFF, because every byte below 0x80 is valid on its own and is
// never escaped.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 when there is none.
std::size_t ValidSequence(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Expects a non-empty view. Lead bytes C0, C1 and F5 to FF, and lone continuation bytes, reach
    // the last branch; E0 80 80 is refused because its second byte is below A0.
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end counts as invalid, so only its lead byte is escaped and the
    // loop checks the following bytes again.
    if (bytes.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool IsEscape(char16_t unit) {
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

} // namespace

QString DecodeFileName(std::string_view bytes) {
    QString name;
    std::size_t start = 0; // of the valid run not yet decoded
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Valid runs are only measured here and are converted in one piece when an invalid byte or
        // the end is reached; for example 61 FF 62 gives a, U+DCFF, b.
        const std::size_t length = ValidSequence(bytes.substr(at));
        if (length > 0) {
            at += length;
            continue;
        }
        name += QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(at - start));
        name += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at])));
        start = ++at;
    }
    name += QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(at - start));
    return name;
}

std::string EncodeFileName(const QString& name) {
    std::string bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A code unit in the escape range right after a high surrogate is the second half of a
        // real pair, not an escape.
        if (IsEscape(name.at(i).unicode()) && (i == 0 || !name.at(i - 1).isHighSurrogate())) {
            bytes += name.mid(start, i - start).toStdString();
            bytes += static_cast<char>(name.at(i).unicode() - kEscapeBase);
            start = i + 1;
        }
    }
    bytes += name.mid(start).toStdString();
    return bytes;
}

bool FileNameExists(const QString& name) {
    struct stat info {};
    return !name.isEmpty() && ::stat(EncodeFileName(name).c_str(), &info) == 0;
}

QString AbsoluteFileName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/')) {
        return name;
    }
    // The working folder as bytes, so that a folder whose name is not UTF-8 survives as well.
    std::string folder(4096, '\0');
    // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles from 4096
    // bytes; any other failure falls back to Qt's own conversion of the working folder.
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            return QDir::current().absoluteFilePath(name);
        }
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    QString absolute = DecodeFileName(folder);
    if (!absolute.endsWith(u'/')) {
        absolute += u'/';
    }
    return absolute + name;
}
