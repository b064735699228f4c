// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage/utf8.h"

namespace torvik::utf8 {

std::u16string Decode(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = Next(text, i);
        AppendUtf16(out, c ? *c : U'\uFFFD');
    }
    return out;
}

std::string Encode(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextUtf16(text, i);
        Append(out, IsSurrogate(c) ? U'\uFFFD' : c);
    }
    return out;
}

}  // namespace torvik::utf8
