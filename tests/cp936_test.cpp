// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage/cp936.h"
#include "codepage/utf8.h"

#include <gtest/gtest.h>

namespace torvik::cp936 {
namespace {

// One code case; an empty code means the unit must have no code.
struct CodeCase {
    const char* name;
    char16_t unit;
    std::optional<std::int16_t> code;
};

TEST(Cp936, CodesFollowTheSignedSixteenBitRule) {
    // Single bytes keep their value (0..128). A two-byte code is lead byte then trail byte read as
    // a signed 16-bit number, so B3 D4 becomes 0xB3D4 - 0x10000 = -19500.
    const CodeCase cases[] = {
        {"NUL", u'\0', 0},
        {"ASCII letter", u'A', 65},
        {"DEL", u'\x7f', 127},
        {"euro sign is the single byte 0x80", u'€', 128},
        {"two bytes B3 D4", u'吃', static_cast<std::int16_t>(0xB3D4 - 0x10000)},
        {"two bytes B6 FE", u'二', static_cast<std::int16_t>(0xB6FE - 0x10000)},
        {"first hanzi of GB 2312, B0 A1", u'啊', static_cast<std::int16_t>(0xB0A1 - 0x10000)},
        {"first hanzi of the GBK extension, 81 40", u'丂', static_cast<std::int16_t>(0x8140 - 0x10000)},
        {"ideographic comma A1 A2", u'、', static_cast<std::int16_t>(0xA1A2 - 0x10000)},
        {"bearing's first character D6 E1", u'轴', static_cast<std::int16_t>(0xD6E1 - 0x10000)},
        {"not in the code page", u'\u0E01', std::nullopt},
        {"private use is not a character here", u'\uE000', std::nullopt},
        {"lone surrogate", u'\xD800', std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeOf(c.unit), c.code) << c.name;
        // The reverse lookup is checked only where a code exists.
        if (c.code) {
            EXPECT_EQ(CharOf(*c.code), c.unit) << c.name;
        }
    }
}

TEST(Cp936, CodesWithoutACharacter) {
    // Single-byte and two-byte values, the latter written as value - 0x10000 when above 0x7FFF,
    // that CharOf must reject.
    for (int code : {0x81, 0xFF, 0xA140 - 0x10000, 0xB6FF - 0x10000, 0x4142, 0x8041 - 0x10000}) {
        EXPECT_EQ(CharOf(static_cast<std::int16_t>(code)), std::nullopt) << std::hex << code;
    }
}

TEST(Cp936, EveryCharacterCodeRoundTrips) {
    int characters = 0;
    // Walks all 65536 signed 16-bit values.
    for (int value = -32768; value <= 32767; ++value) {
        const auto code = static_cast<std::int16_t>(value);
        if (const auto unit = CharOf(code)) {
            ++characters;
            EXPECT_EQ(CodeOf(*unit), code);
        }
    }
    EXPECT_GT(characters, 21000);  // GBK's repertoire
}

TEST(Cp936, EncodeAndDecode) {
    const std::u16string text = u"ball bearing 滚珠轴承 €";
    // ASCII passes through byte for byte, so the first Chinese character starts at offset 13 and
    // takes two bytes.
    auto bytes = Encode(text, false);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 13), "ball bearing ");
    EXPECT_EQ(bytes->substr(13, 2), "\xB9\xF6");  // 滚
    auto back = Decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, text);
}

TEST(Cp936, UnencodableCharactersFailOrBecomeReferences) {
    const std::u16string text = u"a\u0E01b\U0001F600c";
    EXPECT_FALSE(Encode(text, false));
    // With references allowed, the character outside the BMP becomes one reference to its full
    // code point (0x1F600 = 128512), not one per surrogate.
    auto html = Encode(text, true);
    ASSERT_TRUE(html);
    EXPECT_EQ(*html, "a&#3585;b&#128512;c");
}

TEST(Cp936, DecodeNamesTheBadByte) {
    auto bad = Decode("ab\xFF");
    ASSERT_FALSE(bad);
    // Byte positions are counted from 1, so the 0xFF at index 2 is reported as byte 3.
    EXPECT_NE(bad.error().message.find("第 3 字节"), std::string::npos);
    EXPECT_FALSE(Decode("\xB3"));  // lead byte cut off
}

}  // namespace
}  // namespace torvik::cp936
