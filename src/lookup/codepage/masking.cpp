// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage/masking.h"

#include "codepage/cp936.h"
#include "codepage/masking_rule.h"
#include "codepage/masking_tables.h"
#include "codepage/utf8.h"

namespace torvik {
namespace {

// Code page 936 for masking with shifts other than the dictionary's own.
struct TablePage {
    std::optional<std::int16_t> CodeOf(char16_t unit) const { return cp936::CodeOf(unit); }
    std::optional<char16_t> CharOf(std::int16_t code) const { return cp936::CharOf(code); }
};

char32_t ShiftedPoint(char32_t cp, std::int16_t delta) {
    if (delta == ShiftAmount || delta == -ShiftAmount) {
        const bool mask = delta == ShiftAmount;
        if (cp < 0x10000) return (mask ? tables::kMaskUnit : tables::kUnmaskUnit)[cp];
        const char32_t marker = cp - masking_rule::kCodeMarkerBase;
        if (marker < 0x10000) return (mask ? tables::kMaskMarker : tables::kUnmaskMarker)[marker];
        return cp;
    }
    const char32_t shifted = masking_rule::ShiftedPoint(cp, delta, TablePage{});
    return shifted == masking_rule::kNoCode ? cp : shifted;
}

std::u16string Shift(std::u16string_view text, std::int16_t delta) {
    std::u16string out;
    out.reserve(text.size());
    // size_t positions: texts of any length, not only up to 32767 characters.
    for (std::size_t i = 0; i < text.size();) {
        utf8::AppendUtf16(out, ShiftedPoint(utf8::NextUtf16(text, i), delta));
    }
    return out;
}

}  // namespace

std::u16string MaskText(std::u16string_view text, std::int16_t shift) { return Shift(text, shift); }

std::u16string UnmaskText(std::u16string_view text, std::int16_t shift) {
    return Shift(text, static_cast<std::int16_t>(-static_cast<int>(shift)));
}

char32_t UnmaskPoint(char32_t cp) { return ShiftedPoint(cp, -ShiftAmount); }

}  // namespace torvik
