#pragma once

#include <cstdint>

// A stored Boolean: one byte, 0 false and anything else true. The byte is kept exactly as read, so that an
// unusual value such as 02 goes back into the file unchanged.
struct ByteBool {
    std::uint8_t Raw = 0;

    constexpr ByteBool() = default;
    constexpr ByteBool(bool value) : Raw(value ? 1 : 0) {} // NOLINT(google-explicit-constructor)
    static constexpr ByteBool FromRaw(std::uint8_t raw) {
        ByteBool result;
        result.Raw = raw;
        return result;
    }
    constexpr operator bool() const { return Raw != 0; } // NOLINT(google-explicit-constructor)
};
