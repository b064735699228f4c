// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace torvik::masking_rule {

/// A code with no character of code page 936 is written as this plane-15
/// private-use character plus the code; code page 936 holds nothing beyond the
/// BMP, so these never collide with a real character.
inline constexpr char32_t kCodeMarkerBase = 0xF0000;

/// ShiftedPoint's answer for a code point that has no code: it passes through.
inline constexpr char32_t kNoCode = 0xFFFFFFFF;

/// The masking of one code point: its code raised by `delta` (16-bit wrap) and
/// turned back into a character, or into a marker when that code has none.
/// `CodePage` answers CodeOf(char16_t) and CharOf(std::int16_t) as cp936 does;
/// the table generator passes iconv's reading, the programs their tables.
template <class CodePage>
char32_t ShiftedPoint(char32_t cp, std::int16_t delta, const CodePage& page) {
    std::optional<std::int16_t> code;
    if (cp >= kCodeMarkerBase && cp <= kCodeMarkerBase + 0xFFFF) {
        const auto marked =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(cp - kCodeMarkerBase));
        if (!page.CharOf(marked)) code = marked;
    } else if (cp < 0x10000) {
        code = page.CodeOf(static_cast<char16_t>(cp));
    }
    if (!code) return kNoCode;
    const auto shifted = static_cast<std::int16_t>(static_cast<std::uint16_t>(*code) +
                                                   static_cast<std::uint16_t>(delta));
    if (const auto unit = page.CharOf(shifted)) return *unit;
    return kCodeMarkerBase + static_cast<std::uint16_t>(shifted);
}

}  // namespace torvik::masking_rule
