// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage/stored_text.h"

#include <cstdint>
#include <cstring>

#include "codepage/masking.h"
#include "codepage/masking_rule.h"
#include "codepage/masking_tables.h"
#include "codepage/utf8.h"

namespace torvik {
namespace {

// Values of a lead byte 0xC0..0xFF before its continuation bytes.
constexpr std::uint8_t kLeadValue[64] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
};

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kShiftBytes = 0x0101010101010101ull * ShiftAmount;

}  // namespace

std::string ToStoredUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = text[i++];
        // A true pair gives its code point; a lone surrogate pairs with what follows.
        if (c >= 0xD800 && c < 0xE000 && i < text.size()) {
            const char32_t c2 = text[i++];
            c = (c2 & 0x03FF) + ((c & 0x003F) << 10) + (((c & 0x03C0) + 0x0040) << 10);
        }
        // At most U+10FFFF, even for a lone surrogate's odd pairing.
        utf8::Append(out, c);
    }
    return out;
}

std::size_t AppendUnmaskedUtf8(LookupArray<char>& out, std::string_view stored) {
    // Each stored byte gives at most one character of at most four bytes.
    char* to = out.room(4 * stored.size());
    std::size_t units = 0;
    const auto* in = reinterpret_cast<const std::uint8_t*>(stored.data());
    const auto* end = in + stored.size();
    while (in < end) {
        // Eight masked ASCII characters at once: each unmasks to the byte
        // ShiftAmount lower, when none is below it or above 0x7F.
        if (end - in >= 8) {
            std::uint64_t bytes;
            std::memcpy(&bytes, in, 8);
            if (((bytes | (bytes - kShiftBytes)) & kHighBits) == 0) {
                bytes -= kShiftBytes;
                std::memcpy(to, &bytes, 8);
                to += 8;
                in += 8;
                units += 8;
                continue;
            }
        }
        char32_t c = *in++;
        if (c >= ShiftAmount && c < 0x80) {  // one masked ASCII character
            *to++ = static_cast<char>(c - ShiftAmount);
            ++units;
            continue;
        }
        // Three bytes and no continuation byte after them (the reader would
        // take it along): the shape of every CJK character.
        if ((c & 0xF0) == 0xE0 && end - in >= 3) {
            std::uint32_t next;  // the lead byte, two continuation bytes, the byte after
            std::memcpy(&next, in - 1, 4);
            if ((next & 0x00C0C000) == 0x00808000 && (next & 0xC0000000) != 0x80000000) {
                c = (c & 0x0F) << 12 | (next >> 2 & 0xFC0) | (next >> 16 & 0x3F);
                in += 2;
                if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || c >= 0xFFFE) c = 0xFFFD;
                const char32_t plain = tables::kUnmaskUnit[c];
                if (plain >= 0x800 && plain < 0x10000) {
                    const std::uint32_t bytes = (0xE0 | plain >> 12) |
                                                (0x80 | (plain >> 6 & 0x3F)) << 8 |
                                                (0x80 | (plain & 0x3F)) << 16;
                    std::memcpy(to, &bytes, 4);  // the room holds a fourth byte
                    to += 3;
                    ++units;
                } else {
                    units += plain > 0xFFFF ? 2 : 1;
                    to = utf8::Put(to, plain);
                }
                continue;
            }
        }
        if (c >= 0xC0) {
            c = kLeadValue[c - 0xC0];
            while (in < end && (*in & 0xC0) == 0x80) c = (c << 6) + (*in++ & 0x3F);
            if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE) c = 0xFFFD;
        }
        char32_t plain;
        if (c < 0x10000) {
            plain = tables::kUnmaskUnit[c];
        } else {
            // Written as a surrogate pair, a code point keeps its low 20 bits past 0x10000.
            c = 0x10000 + ((c - 0x10000) & 0xFFFFF);
            plain = c - masking_rule::kCodeMarkerBase < 0x10000
                        ? tables::kUnmaskMarker[c - masking_rule::kCodeMarkerBase]
                        : c;
        }
        units += plain > 0xFFFF ? 2 : 1;
        to = utf8::Put(to, plain);
    }
    out.commit(to);
    return units;
}

}  // namespace torvik
