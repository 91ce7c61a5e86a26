#pragma once

// Builds byte images of the data file by hand, independent of the program's writer, so that tests compare the
// writer and reader against the format itself and not against each other.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class ByteImage {
public:
    ByteImage& I32(std::int32_t value) { return Raw(&value, 4); }
    ByteImage& F32(float value) { return Raw(&value, 4); }
    ByteImage& F32Bits(std::uint32_t bits) { return Raw(&bits, 4); }
    ByteImage& F64(double value) { return Raw(&value, 8); }
    ByteImage& F64Bits(std::uint64_t bits) { return Raw(&bits, 8); }
    ByteImage& Bool(std::uint8_t raw) { return Raw(&raw, 1); }
    // Length-prefixed bytes, taken as they are (Windows-1252 already).
    ByteImage& Str(std::string_view bytes) {
        I32(static_cast<std::int32_t>(bytes.size()));
        return Raw(bytes.data(), bytes.size());
    }
    ByteImage& Bytes(std::initializer_list<int> bytes) {
        for (const int b : bytes) {
            Data.push_back(static_cast<unsigned char>(b));
        }
        return *this;
    }
    ByteImage& Append(const ByteImage& other) {
        Data.insert(Data.end(), other.Data.begin(), other.Data.end());
        return *this;
    }
    ByteImage& Raw(const void* data, std::size_t count) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        Data.insert(Data.end(), bytes, bytes + count);
        return *this;
    }
    std::size_t Size() const { return Data.size(); }

    std::vector<unsigned char> Data;
};

// The bytes of `text` in hex pairs, for readable failure messages.
inline std::string Hex(const std::vector<unsigned char>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        out += ' ';
    }
    return out;
}
