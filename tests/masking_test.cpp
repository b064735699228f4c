// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage/masking.h"

#include <gtest/gtest.h>

#include <random>

#include "codepage/cp936.h"

namespace torvik {
namespace {

std::int16_t Code(int value) { return static_cast<std::int16_t>(value); }

TEST(Masking, ValidShiftedCodesGiveExactlyThatCharacter) {
    struct Case {
        const char* name;
        std::u16string plain;
        std::u16string masked;
    };
    const Case cases[] = {
        {"empty", u"", u""},
        {"ASCII", u"ab1", u"de4"},
        {"space is masked too", u" a", u"#d"},
        {"two-byte character", u"吃", std::u16string(1, *cp936::CharOf(Code(0xB3D4 - 0x10000 + ShiftAmount)))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskText(c.plain, ShiftAmount), c.masked) << c.name;
        EXPECT_EQ(UnmaskText(c.masked, ShiftAmount), c.plain) << c.name;
    }
}

TEST(Masking, EveryTextSurvivesMaskingAndUnmasking) {
    struct Case {
        const char* name;
        std::u16string text;
    };
    const Case cases[] = {
        {"trail byte carries past its range (B6 FE)", u"二"},
        {"top of ASCII lands on a lone lead byte", u"~\x7f"},
        {"control characters below the shift", std::u16string(u"\0\x01\x02", 3)},
        {"euro at 0x80", u"€"},
        {"not in code page 936", u"\u0E01ß\U0001F600"},
        {"plane-15 private use in the input", u"\U000F0041\U000F0081\U000FB6FE"},
        {"lone surrogates", {u'a', char16_t{0xD800}, u'b', char16_t{0xDC00}}},
        {"mixed engineering text", u" ball bearing（滚珠轴承）&'%_ "},
    };
    for (const auto& c : cases) {
        for (std::int16_t shift : {ShiftAmount, Code(1), Code(200), Code(-5)}) {
            EXPECT_EQ(UnmaskText(MaskText(c.text, shift), shift), c.text)
                << c.name << " shift " << shift;
        }
    }
}

TEST(Masking, InvalidShiftedCodesStayDistinctFromCharacters) {
    // "~" + 3 is the lone byte 0x81; 二 + 3 carries past the trail range.
    const std::u16string tilde = MaskText(u"~", ShiftAmount);
    const std::u16string er = MaskText(u"二", ShiftAmount);
    for (const auto& masked : {tilde, er}) {
        ASSERT_EQ(masked.size(), 2u);  // one plane-15 character
        EXPECT_FALSE(cp936::CodeOf(masked[0]));
    }
    EXPECT_NE(tilde, er);
}

TEST(Masking, RandomTextsRoundTripAndMaskPieceByPiece) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> unit(0, 0xFFFF);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 3000; ++round) {
        std::u16string a, b;
        for (int i = length(random); i > 0; --i) a += static_cast<char16_t>(unit(random));
        for (int i = length(random); i > 0; --i) b += static_cast<char16_t>(unit(random));
        ASSERT_EQ(UnmaskText(MaskText(a, ShiftAmount), ShiftAmount), a);
        // Split surrogate pairs at the seam would join differently; only whole
        // characters are pieces.
        const bool seamInPair = !a.empty() && !b.empty() && a.back() >= 0xD800 &&
                                a.back() <= 0xDBFF && b.front() >= 0xDC00 && b.front() <= 0xDFFF;
        if (!seamInPair) {
            ASSERT_EQ(MaskText(a + b, ShiftAmount), MaskText(a, ShiftAmount) + MaskText(b, ShiftAmount));
        }
    }
}

TEST(Masking, NoSixteenBitLimitOnLength) {
    const std::u16string text(40000, u'轴');
    const std::u16string masked = MaskText(text, ShiftAmount);
    EXPECT_EQ(masked.size(), text.size());
    EXPECT_EQ(UnmaskText(masked, ShiftAmount), text);
}

}  // namespace
}  // namespace torvik
