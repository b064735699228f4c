// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage/cp936.h"

#include <cstdio>

#include "codepage/cp936_table.h"
#include "codepage/utf8.h"

namespace torvik::cp936 {
namespace {

// The bytes of a code: one byte for 0..255, else the 16-bit value high byte first.
int BytesOf(std::int16_t code, char* bytes) {
    const auto value = static_cast<std::uint16_t>(code);
    if (value <= 0xFF) {
        bytes[0] = static_cast<char>(value);
        return 1;
    }
    bytes[0] = static_cast<char>(value >> 8);
    bytes[1] = static_cast<char>(value & 0xFF);
    return 2;
}

}  // namespace

std::optional<std::int16_t> CodeOf(char16_t unit) {
    const std::uint16_t code = tables::kCodeOfUnit[unit];
    if (code == 0 && unit != 0) return std::nullopt;
    return static_cast<std::int16_t>(code);
}

std::optional<char16_t> CharOf(std::int16_t code) {
    const auto value = static_cast<std::uint16_t>(code);
    const char16_t unit = tables::kUnitOfCode[value];
    if (unit == 0 && value != 0) return std::nullopt;
    return unit;
}

Expected<std::string> Encode(std::u16string_view text, bool htmlFallback) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out += static_cast<char>(unit);
            ++i;
            continue;
        }
        if (const auto code = CodeOf(unit)) {
            char bytes[2];
            out.append(bytes, BytesOf(*code, bytes));
            ++i;
            continue;
        }
        char32_t cp = utf8::NextUtf16(text, i);
        if (!htmlFallback) {
            return Error{"代码页 936 无法表示字符 U+" + [&] {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp));
                return std::string(hex);
            }()};
        }
        // A lone surrogate is no character at all; HTML has only U+FFFD for it.
        if (utf8::IsSurrogate(cp)) cp = 0xFFFD;
        out += "&#" + std::to_string(static_cast<unsigned>(cp)) + ";";
    }
    return out;
}

Expected<std::u16string> Decode(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            continue;
        }
        std::optional<char16_t> unit;
        if (b == 0x80) {
            unit = CharOf(static_cast<std::int16_t>(b));
        } else if (i + 1 < bytes.size()) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            unit = CharOf(static_cast<std::int16_t>(static_cast<std::uint16_t>(b << 8 | trail)));
            if (unit) ++i;
        }
        if (!unit) {
            return Error{"第 " + std::to_string(i + 1) + " 字节不是代码页 936 的有效字符"};
        }
        out += *unit;
    }
    return out;
}

}  // namespace torvik::cp936
