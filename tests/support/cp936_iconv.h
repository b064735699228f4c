// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace torvik::cp936::iconv_source {

/// Code page 936 as Windows has it (GBK with 0x80 = U+20AC), read from the
/// system's iconv "CP936" converter: the source the committed table was made
/// from, for the tests and the one-time table generator.

/// True when this system's iconv converts CP936 at all.
bool Available();

/// The code of a UTF-16 unit (see cp936::CodeOf), or nullopt.
std::optional<std::int16_t> CodeOf(char16_t unit);

/// The character of a code (see cp936::CharOf), or nullopt.
std::optional<char16_t> CharOf(std::int16_t code);

}  // namespace torvik::cp936::iconv_source
