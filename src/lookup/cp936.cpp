#include "cp936.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

namespace torvik::cp936 {
namespace {

// One iconv conversion of a single character. Each thread keeps its own
// descriptors: iconv_t carries shift state and is not thread-safe.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) m_error = errno;
    }
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in` completely or returns the number of output bytes as -1.
    int convert(const char* in, std::size_t inLength, char* out, std::size_t outCapacity) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) return -1;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        std::size_t inLeft = inLength, outLeft = outCapacity;
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            return -1;
        }
        return static_cast<int>(outCapacity - outLeft);
    }

    /// errno of a failed open, 0 when open.
    int error() const { return m_error; }

private:
    iconv_t m_cd;
    int m_error = 0;
};

Converter& Decoder() {
    thread_local Converter c("UTF-16LE", "CP936");
    return c;
}
Converter& Encoder() {
    thread_local Converter c("CP936", "UTF-16LE");
    return c;
}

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

// iconv's reading of a code: the one UTF-16 unit it decodes to, or 0 when the
// bytes are not exactly one BMP character.
char16_t RawDecode(std::int16_t code) {
    char bytes[2];
    const int length = BytesOf(code, bytes);
    char out[8];
    if (Decoder().convert(bytes, length, out, sizeof out) != 2) return 0;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                 static_cast<unsigned char>(out[1]) << 8);
}

// Decoded units by code, filled one lead byte (256 codes) at a time on first
// use; a whole-table build would cost every short-lived process milliseconds.
struct DecodeTable {
    std::array<std::once_flag, 257> once;  // index 256: the one-byte codes
    std::array<std::array<char16_t, 256>, 257> rows{};
};

DecodeTable& Table() {
    static DecodeTable table;
    return table;
}

// 0 = not looked up yet, 1 = no code, else 0x10000 | code.
std::array<std::atomic<std::uint32_t>, 0x10000>& EncodeCache() {
    static std::array<std::atomic<std::uint32_t>, 0x10000> cache{};
    return cache;
}

// GBK trail bytes: 0x40..0x7E and 0x80..0xFE. Any other byte after a lead
// byte is no character.
bool IsTrail(unsigned trail) { return trail >= 0x40 && trail <= 0xFE && trail != 0x7F; }

// One lead byte's row in a single iconv call; a row with a gap (the code
// page's unassigned areas) falls back to one call per code.
void DecodeRow(unsigned lead, std::array<char16_t, 256>& row) {
    std::string in;
    for (unsigned trail = 0; trail < 256; ++trail) {
        if (IsTrail(trail)) {
            in += static_cast<char>(lead);
            in += static_cast<char>(trail);
        }
    }
    std::string out(in.size() + 16, '\0');
    if (Decoder().convert(in.data(), in.size(), out.data(), out.size()) ==
        static_cast<int>(in.size())) {
        std::size_t k = 0;
        for (unsigned trail = 0; trail < 256; ++trail) {
            if (!IsTrail(trail)) continue;
            row[trail] = static_cast<char16_t>(static_cast<unsigned char>(out[k]) |
                                               static_cast<unsigned char>(out[k + 1]) << 8);
            k += 2;
        }
        return;
    }
    for (unsigned trail = 0; trail < 256; ++trail) {
        row[trail] = IsTrail(trail) ? RawDecode(static_cast<std::int16_t>(lead << 8 | trail)) : 0;
    }
}

char16_t DecodedUnit(std::int16_t code) {
    const auto value = static_cast<std::uint16_t>(code);
    const std::size_t row = value <= 0xFF ? 256 : value >> 8;
    DecodeTable& table = Table();
    std::call_once(table.once[row], [&] {
        if (row == 256) {
            for (unsigned low = 0; low < 256; ++low) {
                table.rows[row][low] = RawDecode(static_cast<std::int16_t>(low));
            }
        } else if (row >= 0x81 && row <= 0xFE) {
            DecodeRow(static_cast<unsigned>(row), table.rows[row]);
        }  // other lead bytes start no character: the row stays empty
    });
    return table.rows[row][value & 0xFF];
}

std::optional<std::int16_t> RawEncode(char16_t unit) {
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    unsigned char out[8];
    const int length = Encoder().convert(in, 2, reinterpret_cast<char*>(out), sizeof out);
    if (length == 1) return static_cast<std::int16_t>(out[0]);
    if (length == 2) return static_cast<std::int16_t>(static_cast<std::uint16_t>(out[0] << 8 | out[1]));
    return std::nullopt;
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

Expected<void> CheckConverter() {
    for (Converter* converter : {&Decoder(), &Encoder()}) {
        if (converter->error() == ENOMEM) return Error{"内存不足，无法载入代码页 936 的转换表"};
        if (converter->error() != 0) {
            return Error{"系统缺少代码页 936（GBK）的转换模块（glibc 的 gconv 模块 CP936），"
                         "无法转换文字"};
        }
    }
    // A module that opens yet maps wrongly would mask every term wrongly.
    static const bool sane = CodeOf(u'中') == static_cast<std::int16_t>(0xD6D0) &&
                             CodeOf(u'齿') == static_cast<std::int16_t>(0xB3DD) &&
                             CharOf(static_cast<std::int16_t>(0xD6E1)) == u'轴';
    if (!sane) return Error{"系统的代码页 936（GBK）转换模块给出错误的字符，无法转换文字"};
    return {};
}

std::optional<std::int16_t> CodeOf(char16_t unit) {
    if (unit < 0x80) return static_cast<std::int16_t>(unit);
    if (IsSurrogate(unit)) return std::nullopt;
    auto& slot = EncodeCache()[unit];
    std::uint32_t cached = slot.load(std::memory_order_relaxed);
    if (cached == 0) {
        const auto code = RawEncode(unit);
        // Only a code that decodes back to the same unit counts, so that codes
        // and characters pair one to one.
        cached = code && DecodedUnit(*code) == unit ? (0x10000u | static_cast<std::uint16_t>(*code))
                                                    : 1u;
        slot.store(cached, std::memory_order_relaxed);
    }
    if (cached == 1) return std::nullopt;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(cached & 0xFFFF));
}

std::optional<char16_t> CharOf(std::int16_t code) {
    if (code >= 0 && code < 0x80) return static_cast<char16_t>(code);
    const char16_t unit = DecodedUnit(code);
    if (unit == 0) return std::nullopt;
    const auto back = CodeOf(unit);
    if (!back || *back != code) return std::nullopt;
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
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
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
