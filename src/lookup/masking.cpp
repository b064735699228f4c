#include "masking.h"

#include <array>
#include <atomic>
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

// The shifted character (or marker) of one code point; kNoCode when it has no
// code and passes through.
constexpr char32_t kNoCode = 0xFFFFFFFF;

char32_t ShiftedPoint(char32_t cp, std::int16_t delta) {
    std::optional<std::int16_t> code;
    if (cp >= kCodeMarkerBase && cp <= kCodeMarkerBase + 0xFFFF) {
        const auto marked = static_cast<std::int16_t>(static_cast<std::uint16_t>(cp - kCodeMarkerBase));
        if (!cp936::CharOf(marked)) code = marked;
    } else if (cp < 0x10000) {
        code = cp936::CodeOf(static_cast<char16_t>(cp));
    }
    if (!code) return kNoCode;
    const auto shifted = static_cast<std::int16_t>(static_cast<std::uint16_t>(*code) +
                                                   static_cast<std::uint16_t>(delta));
    if (const auto unit = cp936::CharOf(shifted)) return *unit;
    return kCodeMarkerBase + static_cast<std::uint16_t>(shifted);
}

// BMP units under the dictionary's own shift, both ways, looked up once each:
// every lookup unmasks tens of thousands of stored terms.
class ShiftCache {
public:
    explicit ShiftCache(std::int16_t delta) : m_delta(delta) {}
    char32_t shifted(char16_t unit) {
        auto& slot = m_slots[unit];
        // 0 = not looked up yet, else the result plus one.
        std::uint32_t cached = slot.load(std::memory_order_relaxed);
        if (cached == 0) {
            const char32_t cp = ShiftedPoint(unit, m_delta);
            cached = cp == kNoCode ? kPassesThrough : cp + 1;
            slot.store(cached, std::memory_order_relaxed);
        }
        return cached == kPassesThrough ? kNoCode : cached - 1;
    }

private:
    static constexpr std::uint32_t kPassesThrough = 0xFFFFFFFF;
    std::int16_t m_delta;
    std::array<std::atomic<std::uint32_t>, 0x10000> m_slots{};
};

ShiftCache* CacheFor(std::int16_t delta) {
    static ShiftCache mask(ShiftAmount);
    static ShiftCache unmask(static_cast<std::int16_t>(-ShiftAmount));
    if (delta == ShiftAmount) return &mask;
    if (delta == -ShiftAmount) return &unmask;
    return nullptr;
}

std::u16string Shift(std::u16string_view text, std::int16_t delta) {
    ShiftCache* cache = CacheFor(delta);
    std::u16string out;
    out.reserve(text.size());
    // size_t positions: texts of any length, not only up to 32767 characters.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
            const char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            const char32_t shifted = ShiftedPoint(cp, delta);
            if (shifted == kNoCode) {
                out.append(text.substr(i, 2));
            } else {
                cp936::AppendUtf16(out, shifted);
            }
            ++i;
            continue;
        }
        const char32_t shifted = cache ? cache->shifted(unit) : ShiftedPoint(unit, delta);
        if (shifted == kNoCode) {
            out += unit;
        } else {
            cp936::AppendUtf16(out, shifted);
        }
    }
    return out;
}

}  // namespace

std::u16string MaskText(std::u16string_view text, std::int16_t shift) { return Shift(text, shift); }

std::u16string UnmaskText(std::u16string_view text, std::int16_t shift) {
    return Shift(text, static_cast<std::int16_t>(-static_cast<int>(shift)));
}

}  // namespace torvik
