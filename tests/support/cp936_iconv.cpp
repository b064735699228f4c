// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp936_iconv.h"

#include <iconv.h>

namespace torvik::cp936::iconv_source {
namespace {

// One iconv conversion of a single character.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in` completely and returns the number of output bytes, or -1.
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

private:
    iconv_t m_cd;
};

// iconv descriptors carry shift state: one pair per thread.
Converter& Decoder() {
    thread_local Converter c("UTF-16LE", "CP936");
    return c;
}
Converter& Encoder() {
    thread_local Converter c("CP936", "UTF-16LE");
    return c;
}

// iconv's reading of a code: the one UTF-16 unit it decodes to, or 0 when the
// bytes (one for 0..255, else the 16-bit value high byte first) are not
// exactly one BMP character.
char16_t RawDecode(std::int16_t code) {
    const auto value = static_cast<std::uint16_t>(code);
    char bytes[2];
    int length = 1;
    if (value <= 0xFF) {
        bytes[0] = static_cast<char>(value);
    } else {
        bytes[0] = static_cast<char>(value >> 8);
        bytes[1] = static_cast<char>(value & 0xFF);
        length = 2;
    }
    char out[8];
    if (Decoder().convert(bytes, length, out, sizeof out) != 2) return 0;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                 static_cast<unsigned char>(out[1]) << 8);
}

std::optional<std::int16_t> RawEncode(char16_t unit) {
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    unsigned char out[8];
    const int length = Encoder().convert(in, 2, reinterpret_cast<char*>(out), sizeof out);
    if (length == 1) return static_cast<std::int16_t>(out[0]);
    if (length == 2) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(out[0] << 8 | out[1]));
    }
    return std::nullopt;
}

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

}  // namespace

bool Available() { return RawDecode(static_cast<std::int16_t>(0xB0A1 - 0x10000)) == u'啊'; }

std::optional<std::int16_t> CodeOf(char16_t unit) {
    if (unit < 0x80) return static_cast<std::int16_t>(unit);
    if (IsSurrogate(unit)) return std::nullopt;
    const auto code = RawEncode(unit);
    // Only a code that decodes back to the same unit counts, so that codes
    // and characters pair one to one.
    if (!code || RawDecode(*code) != unit) return std::nullopt;
    return code;
}

std::optional<char16_t> CharOf(std::int16_t code) {
    if (code >= 0 && code < 0x80) return static_cast<char16_t>(code);
    const char16_t unit = RawDecode(code);
    if (unit == 0) return std::nullopt;
    const auto back = CodeOf(unit);
    if (!back || *back != code) return std::nullopt;
    return unit;
}

}  // namespace torvik::cp936::iconv_source
