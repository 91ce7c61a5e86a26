#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A 16-byte globally unique identifier laid out as Windows lays it out: one 32-bit, two 16-bit and eight
// single-byte parts. Products name themselves by one in the update information.
struct TGuid {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::array<std::uint8_t, 8> D4{};

    bool operator==(const TGuid&) const = default;
};

// The registry text form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} with upper-case hexadecimal digits.
std::string GuidToString(const TGuid& guid);

// Reads the registry text form; digits may be of either case. Anything else, blanks around it included, raises
// ETolvaneConvertError.
TGuid StringToGuid(std::string_view text);
