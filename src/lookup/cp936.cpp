#include "cp936.h"

#include <cstdio>

#include "masking_tables.h"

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

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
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
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out += static_cast<char>(unit);
            continue;
        }
        if (const auto code = CodeOf(unit)) {
            char bytes[2];
            out.append(bytes, BytesOf(*code, bytes));
            continue;
        }
        char32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (!htmlFallback) {
            return Error{"代码页 936 无法表示字符 U+" + [&] {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp));
                return std::string(hex);
            }()};
        }
        // A lone surrogate is no character at all; HTML has only U+FFFD for it.
        if (IsSurrogate(static_cast<char16_t>(cp)) && cp < 0x10000) cp = 0xFFFD;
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

std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0   ? b
                      : extra == 1 ? (b & 0x1F)
                      : extra == 2 ? (b & 0x0F)
                                   : (b & 0x07);
        bool ok = extra >= 0 && i + extra < utf8.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = cp << 6 | (c & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += extra + 1;
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace torvik::cp936
