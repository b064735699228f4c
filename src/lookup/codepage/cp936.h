// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace torvik::cp936 {

/// Code page 936 as Windows has it (GBK with 0x80 = U+20AC), from tables that
/// the build generates from the system's iconv "CP936" converter.

/// The signed 16-bit code of a UTF-16 unit: one-byte characters 0..255, two-byte
/// characters lead * 256 + trail - 65536. nullopt when code page 936 cannot hold
/// the unit or does not map it back to the same unit.
std::optional<std::int16_t> CodeOf(char16_t unit);

/// The character of a code, or nullopt when the byte(s) of the code are not a
/// character of code page 936 that round-trips (a lone lead byte, a trail byte
/// outside its range, a lead byte 0x01..0x7F in a positive code above 255).
std::optional<char16_t> CharOf(std::int16_t code);

/// Encodes UTF-16 text into code page 936 bytes. A character that the code page
/// cannot hold (including a surrogate pair) is written as an HTML numeric
/// character reference "&#N;" when `htmlFallback` is set; otherwise the call
/// fails with an error naming the character.
Expected<std::string> Encode(std::u16string_view text, bool htmlFallback);

/// Decodes code page 936 bytes into UTF-16. An invalid byte sequence is an error
/// that names its byte offset.
Expected<std::u16string> Decode(std::string_view bytes);

}  // namespace torvik::cp936
