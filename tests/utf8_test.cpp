// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage/utf8.h"

#include <gtest/gtest.h>

namespace torvik::utf8 {
namespace {

TEST(Utf8, RoundTrip) {
    const std::u16string text = u"gear 齿轮 \U0001F600 \u00DF";
    EXPECT_EQ(Encode(text), "gear \xE9\xBD\xBF\xE8\xBD\xAE \xF0\x9F\x98\x80 \xC3\x9F");
    EXPECT_EQ(Decode(Encode(text)), text);
    EXPECT_EQ(Encode(std::u16string(u"a\xD800z")), "a\xEF\xBF\xBDz");  // lone surrogate
}

// The strict reader refuses byte by byte; the structural one takes whatever a
// lead byte and its continuation bytes spell.
TEST(Utf8, StrictAndStructuralReadings) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string strict;             // Decode
        std::optional<std::uint32_t> structural;  // NextByStructure on the first byte
    };
    const Case cases[] = {
        {"two bytes", "\xC3\x9F", u"\u00DF", 0xDF},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", 0x1F600},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", 0x2F},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 0xD800},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", 0x110000},
        {"cut off", "\xE9\xBD", u"\uFFFD\uFFFD", std::nullopt},
        {"lone continuation byte", "\x80", u"\uFFFD", std::nullopt},
        {"lead byte F8", "\xF8\x80\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", std::nullopt},
        {"continuation missing", "\xE9" "ab", u"\uFFFDab", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes), c.strict) << c.name;
        const auto* at = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        const auto* begin = at;
        EXPECT_EQ(NextByStructure(at, begin + c.bytes.size()), c.structural) << c.name;
        EXPECT_EQ(at - begin, c.structural ? static_cast<long>(c.bytes.size()) : 1) << c.name;
    }
}

}  // namespace
}  // namespace torvik::utf8
