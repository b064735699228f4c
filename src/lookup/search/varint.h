// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace torvik::varint {

/// Unsigned integers in 7-bit groups, low group first, high bit set on every
/// byte but the last: small numbers (row gaps, text lengths) take one byte.

inline void Put(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>(value | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

/// Reads one number at `at` (moved past it); false when the bytes end first.
inline bool Get(const std::uint8_t*& at, const std::uint8_t* end, std::uint64_t& value) {
    if (at < end && *at < 0x80) {  // the common one-byte number
        value = *at++;
        return true;
    }
    value = 0;
    for (int shift = 0; at < end && shift < 64; shift += 7) {
        const std::uint8_t byte = *at++;
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) return true;
    }
    return false;
}

/// Signed numbers (a first rowid) folded onto unsigned ones: 0, -1, 1, -2, ...
inline std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
inline std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

}  // namespace torvik::varint
