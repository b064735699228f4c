// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvik {

/// The shift that masks the dictionary's text. Fixed forever: every dictionary
/// database ever built with it depends on this value.
inline constexpr std::int16_t ShiftAmount = 3;

/// Raises the code-page-936 code of every character by `shift` (16-bit wrap).
///
/// Where the shifted code is a valid character of code page 936, the result is
/// that character. A shifted code that is no valid character is written as the
/// plane-15 private-use character U+F0000 + code (a surrogate pair), and such a
/// character in the input stands for that code again, so masking is lossless:
/// UnmaskText(MaskText(s, k), k) == s for every s. Characters that code page 936
/// cannot hold (and lone surrogates) pass through unchanged. Works character by
/// character: a piece of a text masks to a piece of the masked text.
std::u16string MaskText(std::u16string_view text, std::int16_t shift);

/// Lowers every character's code by `shift`; the inverse of MaskText.
std::u16string UnmaskText(std::u16string_view text, std::int16_t shift);

/// What UnmaskText with ShiftAmount makes of one code point, for callers that
/// walk a text themselves.
char32_t UnmaskPoint(char32_t cp);

}  // namespace torvik
