/*
 * Converts between Windows-1252 bytes and Unicode, between Windows-1252 strings and UTF-8, and
 * between the code page's letter cases. AnsiCharToUnicode and UnicodeToAnsiChar handle single
 * bytes: values below 0x80 and from 0xA0 on equal their code point, and 0x80..0x9F is looked up in
 * kHighControls. AnsiToUtf8 encodes each byte's character with AppendUtf8. Utf8ToAnsi decodes with
 * DecodeUtf8 and gives up at the first character that is broken or has no byte. The case functions
 * work byte by byte.
 */
#include "Windows1252.h"

#include <array>

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Picks the sequence length from the code point; for example 0xE9 is below 0x800 and becomes the
// two bytes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 character at `pos`; returns U+FFFD and advances by one byte for a broken sequence.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos, bool& valid) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char first = byte(pos);
    valid = true;
    if (first < 0x80) {
        ++pos;
        return first;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2, c = first & 0x1F, minimum = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, c = first & 0x0F, minimum = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, c = first & 0x07, minimum = 0x10000;
    }
    // Refuses a continuation byte used as a lead, a byte from 0xF8 on, and a sequence cut off by
    // the end of the text. Only one byte is consumed, so the caller moves on.
    if (length == 0 || pos + length > s.size()) {
        valid = false;
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            valid = false;
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogates. For example, C0 80
    // yields 0, although a two-byte form must be at least 0x80.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        valid = false;
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return c;
}

} // namespace

char32_t AnsiCharToUnicode(unsigned char byte) noexcept {
    // For example, byte 0x85 reads entry 5 of the table.
    if (byte >= 0x80 && byte < 0xA0) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

int UnicodeToAnsiChar(char32_t character) noexcept {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<int>(character);
    }
    // Characters 0x80..0x9F come here as well, so a C1 control maps back only where the table
    // holds it at its own position.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == character) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 4);
    for (const char c : ansi) {
        AppendUtf8(out, AnsiCharToUnicode(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8, char32_t* offending) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        bool valid = true;
        const char32_t c = DecodeUtf8(utf8, pos, valid);
        // A broken sequence counts as unmappable, and its U+FFFD is what is reported as offending.
        const int byte = valid ? UnicodeToAnsiChar(c) : -1;
        if (byte < 0) {
            if (offending != nullptr) {
                *offending = c;
            }
            // No partial result is returned; the whole conversion fails at the first bad
            // character.
            return std::nullopt;
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

unsigned char AnsiUpperChar(unsigned char b) noexcept {
    if (b >= 'a' && b <= 'z') {
        return static_cast<unsigned char>(b - 0x20);
    }
    // Lower-case letters here sit 0x20 above their capitals, so 0xE4 becomes 0xC4. 0xF7 is skipped
    // because it is no letter, and ß lies below this range.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) { // à..þ without ÷
        return static_cast<unsigned char>(b - 0x20);
    }
    switch (b) {
    case 0x9A: // š
    case 0x9C: // œ
    case 0x9E: // ž
        return static_cast<unsigned char>(b - 0x10);
    // ÿ has its capital in the 0x80..0x9F block, not 0x20 below it.
    case 0xFF: // ÿ
        return 0x9F;
    default:
        return b;
    }
}

unsigned char AnsiLowerChar(unsigned char b) noexcept {
    if (b >= 'A' && b <= 'Z') {
        return static_cast<unsigned char>(b + 0x20);
    }
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) { // À..Þ without ×
        return static_cast<unsigned char>(b + 0x20);
    }
    switch (b) {
    case 0x8A: // Š
    case 0x8C: // Œ
    case 0x8E: // Ž
        return static_cast<unsigned char>(b + 0x10);
    case 0x9F: // Ÿ
        return 0xFF;
    default:
        return b;
    }
}

std::string AnsiUpperCase(std::string_view ansi) {
    std::string out(ansi);
    for (char& c : out) {
        c = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string AnsiLowerCase(std::string_view ansi) {
    std::string out(ansi);
    for (char& c : out) {
        c = static_cast<char>(AnsiLowerChar(static_cast<unsigned char>(c)));
    }
    return out;
}
