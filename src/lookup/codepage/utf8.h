// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// UTF-8 and UTF-16, the one place that writes and reads them. Each reader
/// says what it does with bytes that are no character; the store's own
/// reading of its UTF-8 (SQLite's rule) lives in stored_text.
namespace torvik::utf8 {

inline bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

/// Writes a code point below 0x110000 at `out`; returns the end.
inline char* Put(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | c >> 6);
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | c >> 12);
        *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | c >> 18);
        *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

/// Appends a code point below 0x110000.
inline void Append(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(Put(bytes, c) - bytes));
}

/// Appends one code point as UTF-16 (a surrogate pair beyond the BMP).
inline void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | c >> 10);
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

/// The code point of UTF-16 text at `i`, which moves past it: a surrogate
/// pair gives its code point, a lone surrogate itself.
inline char32_t NextUtf16(std::u16string_view text, std::size_t& i) {
    const char32_t unit = text[i++];
    if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 &&
        text[i] <= 0xDFFF) {
        return 0x10000 + ((unit - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return unit;
}

/// Strict UTF-8 at `i`: a character in its shortest form, no surrogate,
/// nothing past U+10FFFF. On success `i` moves past it; otherwise nullopt
/// and `i` moves by one byte.
inline std::optional<char32_t> Next(std::string_view text, std::size_t& i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    const int more = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
    if (more == 0 || text.size() - i <= static_cast<std::size_t>(more)) {
        ++i;
        return std::nullopt;
    }
    char32_t c = b & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        c = c << 6 | (next & 0x3F);
    }
    static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kShortest[more] || c > 0x10FFFF || IsSurrogate(c)) {
        ++i;
        return std::nullopt;
    }
    i += static_cast<std::size_t>(more) + 1;
    return c;
}

/// The lead byte's count of continuation bytes, judged by its high bits alone:
/// 0 for ASCII and for bytes that announce none (continuation bytes, 0xF8..).
inline int ContinuationBytes(std::uint8_t lead) {
    return lead >= 0xF8 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
}

/// UTF-8 read by its structure alone: a lead byte and the continuation bytes
/// it announces give their value, whatever it is (overlong forms and
/// surrogates included). nullopt for any other byte, and `at` then moves past
/// that byte only. For texts this program wrote, and for the search index,
/// whose keys must stay as they were.
inline std::optional<std::uint32_t> NextByStructure(const std::uint8_t*& at,
                                                    const std::uint8_t* end) {
    const std::uint8_t lead = *at++;
    if (lead < 0x80) return lead;
    const int more = ContinuationBytes(lead);
    if (more == 0 || end - at < more) return std::nullopt;
    for (int k = 0; k < more; ++k) {
        if ((at[k] & 0xC0) != 0x80) return std::nullopt;
    }
    std::uint32_t value = lead & (0x3F >> more);
    for (int k = 0; k < more; ++k) value = value << 6 | (*at++ & 0x3F);
    return value;
}

/// UTF-8 into UTF-16; each byte that is no strict UTF-8 becomes U+FFFD.
std::u16string Decode(std::string_view text);

/// UTF-16 into UTF-8; a lone surrogate becomes U+FFFD.
std::string Encode(std::u16string_view text);

}  // namespace torvik::utf8
