/*
 * Converts TGuid to and from its 38-character braced text. Writing appends each field as
 * fixed-width upper-case hexadecimal through AppendHex. Reading first checks the length, braces
 * and hyphen positions, then parses each field at a fixed offset through ReadHex, which raises
 * ETolvaneConvertError, naming the whole text, at the first character that is not a hexadecimal
 * digit.
 */
#include "TolvaneGuid.h"

#include "TolvaneExceptions.h"

namespace {

constexpr std::string_view HexDigits = "0123456789ABCDEF";

void AppendHex(std::string& out, std::uint32_t value, int digits) {
    // Most significant digit first: for 8 digits the shift runs 28, 24, …, 0; bits above the
    // requested digits are dropped.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += HexDigits[(value >> shift) & 0xF];
    }
}

// The -1 for a non-digit is what ReadHex turns into the conversion error.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Reads `digits` hexadecimal digits at `pos` of the whole text.
std::uint32_t ReadHex(std::string_view text, std::size_t pos, int digits) {
    std::uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        // Callers only pass offsets that the length check in StringToGuid has kept inside the
        // text, so there is no bounds check here.
        const int digit = HexValue(text[pos + static_cast<std::size_t>(i)]);
        if (digit < 0) {
            throw ETolvaneConvertError(TolvaneMessages::InvalidGuid(text));
        }
        // "1A" reads 0x1, then (0x1 << 4) | 0xA = 0x1A; eight digits fill exactly 32 bits.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

} // namespace

std::string GuidToString(const TGuid& guid) {
    std::string out;
    // 38 = two braces, 32 digits and four hyphens.
    out.reserve(38);
    out += '{';
    AppendHex(out, guid.D1, 8);
    out += '-';
    AppendHex(out, guid.D2, 4);
    out += '-';
    AppendHex(out, guid.D3, 4);
    out += '-';
    for (std::size_t i = 0; i < guid.D4.size(); ++i) {
        // The hyphen before D4[2] splits the eight bytes into the groups of 4 and 12 digits.
        if (i == 2) {
            out += '-';
        }
        AppendHex(out, guid.D4[i], 2);
    }
    out += '}';
    return out;
}

TGuid StringToGuid(std::string_view text) {
    // Hyphens at 9, 14, 19 and 24 leave groups of 8, 4, 4, 4 and 12 digits between the braces.
    if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
        text[24] != '-' || text[37] != '}') {
        throw ETolvaneConvertError(TolvaneMessages::InvalidGuid(text));
    }
    TGuid guid;
    guid.D1 = ReadHex(text, 1, 8);
    // Four digits are at most 0xFFFF, so the narrowing cast loses nothing.
    guid.D2 = static_cast<std::uint16_t>(ReadHex(text, 10, 4));
    guid.D3 = static_cast<std::uint16_t>(ReadHex(text, 15, 4));
    // The eight single bytes: two before the last hyphen, six after it.
    constexpr std::size_t BytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        guid.D4[i] = static_cast<std::uint8_t>(ReadHex(text, BytePositions[i], 2));
    }
    return guid;
}
