// SPDX-License-Identifier: GPL-3.0-or-later
// Masking on any UTF-16 text: it must undo itself for every shift, agree
// with a plain reference of the rule (code page 936 code plus the shift; a
// code that is no character becomes a plane-15 marker) for the dictionary's
// own shift, whose characters come from a table filled as they are met, and
// work piece by piece.
#include <cstdint>
#include <optional>
#include <string>

#include "codepage/cp936.h"
#include "codepage/masking.h"
#include "codepage/utf8.h"
#include "require.h"

using namespace torvik;

namespace {

constexpr char32_t kMarkerBase = 0xF0000;

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The rule, one code point at a time, straight from the code page.
std::u16string ReferenceShift(std::u16string_view text, std::int16_t shift) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        std::size_t width = 1;
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            cp = 0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            width = 2;
        }
        std::optional<std::int16_t> code;
        if (cp >= kMarkerBase && cp <= kMarkerBase + 0xFFFF) {
            const auto marked = static_cast<std::int16_t>(cp - kMarkerBase);
            if (!cp936::CharOf(marked)) code = marked;
        } else if (cp < 0x10000) {
            code = cp936::CodeOf(static_cast<char16_t>(cp));
        }
        if (!code) {
            out.append(text.substr(i, width));
        } else {
            const auto shifted = static_cast<std::int16_t>(static_cast<std::uint16_t>(*code) +
                                                           static_cast<std::uint16_t>(shift));
            if (const auto unit = cp936::CharOf(shifted)) {
                out += *unit;
            } else {
                utf8::AppendUtf16(out, kMarkerBase + static_cast<std::uint16_t>(shifted));
            }
        }
        i += width - 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const auto shift = static_cast<std::int16_t>(data[0] | data[1] << 8);
    // Units drawn now from the whole range, now from around a few code page
    // regions (ASCII, the two-byte area, markers), so that both kinds occur.
    std::u16string text;
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        const auto raw = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        switch (data[2] % 4) {
            case 0: text += raw; break;
            case 1: text += static_cast<char16_t>(raw % 0x100); break;
            case 2: text += static_cast<char16_t>(0x4E00 + raw % 0x5200); break;
            default:
                if (raw % 3 == 0) {
                    utf8::AppendUtf16(text, kMarkerBase + raw);
                } else {
                    text += raw;
                }
        }
    }

    const std::u16string masked = MaskText(text, ShiftAmount);
    Require(UnmaskText(masked, ShiftAmount) == text, "unmask(mask(text)) differs from text");
    Require(masked == ReferenceShift(text, ShiftAmount), "mask differs from the reference rule");
    Require(UnmaskText(text, ShiftAmount) ==
                ReferenceShift(text, static_cast<std::int16_t>(-ShiftAmount)),
            "unmask differs from the reference rule");
    Require(UnmaskText(MaskText(text, shift), shift) == text,
            "unmask(mask(text)) differs from text for another shift");

    // Piece by piece, cut where no surrogate pair is split.
    std::size_t cut = data[2] % (text.size() + 1);
    if (cut > 0 && cut < text.size() && IsHigh(text[cut - 1]) && IsLow(text[cut])) ++cut;
    Require(MaskText(text.substr(0, cut), ShiftAmount) + MaskText(text.substr(cut), ShiftAmount) ==
                masked,
            "masking two pieces differs from masking the whole");
    return 0;
}
