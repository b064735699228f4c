#include "masking.h"

#include <optional>

#include "cp936.h"

namespace torvik {
namespace {

// A code that is no character of code page 936 is written as this plane-15
// private-use character plus the code; code page 936 holds nothing beyond the
// BMP, so these never collide with a real character.
constexpr char32_t kCodeMarkerBase = 0xF0000;

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendCode(std::u16string& out, std::int16_t code) {
    if (const auto unit = cp936::CharOf(code)) {
        out += *unit;
        return;
    }
    const char32_t cp = kCodeMarkerBase + static_cast<std::uint16_t>(code) - 0x10000;
    out += static_cast<char16_t>(0xD800 | cp >> 10);
    out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
}

std::u16string Shift(std::u16string_view text, std::int16_t delta) {
    std::u16string out;
    out.reserve(text.size());
    // size_t positions: texts of any length, not only up to 32767 characters.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        std::optional<std::int16_t> code;
        std::size_t width = 1;
        if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
            width = 2;
            const char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // A marker stands for its code only where that code has no character
            // of its own; every other plane-15 character passes through.
            if (cp >= kCodeMarkerBase && cp <= kCodeMarkerBase + 0xFFFF) {
                const auto marked = static_cast<std::int16_t>(
                    static_cast<std::uint16_t>(cp - kCodeMarkerBase));
                if (!cp936::CharOf(marked)) code = marked;
            }
        } else {
            code = cp936::CodeOf(unit);
        }
        if (!code) {
            out.append(text.substr(i, width));
        } else {
            AppendCode(out, static_cast<std::int16_t>(static_cast<std::uint16_t>(*code) +
                                                      static_cast<std::uint16_t>(delta)));
        }
        i += width - 1;
    }
    return out;
}

}  // namespace

std::u16string MaskText(std::u16string_view text, std::int16_t shift) { return Shift(text, shift); }

std::u16string UnmaskText(std::u16string_view text, std::int16_t shift) {
    return Shift(text, static_cast<std::int16_t>(-static_cast<int>(shift)));
}

}  // namespace torvik
