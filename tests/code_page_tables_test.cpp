// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include "codepage/cp936.h"
#include "codepage/masking.h"
#include "codepage/masking_rule.h"
#include "codepage/masking_tables.h"
#include "cp936_iconv.h"

namespace torvik {
namespace {

struct Row {
    const char* name;
    std::function<std::uint32_t(unsigned)> table;
    std::function<std::uint32_t(unsigned)> source;
};

// Every one of the 65536 indices is compared. Only the first five differences are itemised, and
// the total is checked at the end.
void ExpectEqualOnEveryEntry(const Row& row) {
    int differences = 0;
    for (unsigned i = 0; i < 0x10000; ++i) {
        if (row.table(i) != row.source(i) && ++differences <= 5) {
            ADD_FAILURE() << row.name << " differs at " << std::hex << i << ": " << row.table(i)
                          << " instead of " << row.source(i);
        }
    }
    EXPECT_EQ(differences, 0) << row.name;
}

// The committed code page against the one it was made from, wherever this
// system's iconv has it; the hand-checked codes of cp936_test hold everywhere.
TEST(CodePageTables, EqualIconvsCodePageOnEveryEntry) {
    // The comparison needs this system's iconv to know CP936; otherwise the test is skipped.
    if (!cp936::iconv_source::Available()) GTEST_SKIP() << "iconv has no CP936 here";
    const Row rows[] = {
        {"code of a unit",
         [](unsigned u) { return cp936::CodeOf(static_cast<char16_t>(u)).value_or(-1) & 0x1FFFF; },
         [](unsigned u) {
             return cp936::iconv_source::CodeOf(static_cast<char16_t>(u)).value_or(-1) & 0x1FFFF;
         }},
        {"unit of a code",
         [](unsigned c) { return cp936::CharOf(static_cast<std::int16_t>(c)).value_or(0xFFFF); },
         [](unsigned c) {
             return cp936::iconv_source::CharOf(static_cast<std::int16_t>(c)).value_or(0xFFFF);
         }},
    };
    for (const Row& row : rows) ExpectEqualOnEveryEntry(row);
}

TEST(CodePageTables, DirectionsAreEachOthersInverse) {
    int characters = 0;
    // Every code with a character must map back to that code, and every unit with a code must map
    // back to that unit. The count shows that the tables are not nearly empty.
    for (unsigned c = 0; c < 0x10000; ++c) {
        const auto code = static_cast<std::int16_t>(c);
        if (const auto unit = cp936::CharOf(code)) {
            ++characters;
            EXPECT_EQ(cp936::CodeOf(*unit), code) << std::hex << c;
        }
    }
    for (unsigned u = 0; u < 0x10000; ++u) {
        if (const auto code = cp936::CodeOf(static_cast<char16_t>(u))) {
            EXPECT_EQ(cp936::CharOf(*code), static_cast<char16_t>(u)) << std::hex << u;
        }
    }
    // 128 ASCII codes, the euro sign and GBK's 21,886 two-byte characters
    // less the few that do not round-trip.
    EXPECT_GT(characters, 21000);
}

// The masking tables against the rule they were generated from, applied to
// the code page, on every one of the 65536 entries.
struct CodePage {
    // Gives masking_rule the code page through the two lookups it calls.
    std::optional<std::int16_t> CodeOf(char16_t unit) const { return cp936::CodeOf(unit); }
    std::optional<char16_t> CharOf(std::int16_t code) const { return cp936::CharOf(code); }
};

char32_t RuleShift(char32_t cp, std::int16_t delta) {
    const char32_t shifted = masking_rule::ShiftedPoint(cp, delta, CodePage{});
    // When the rule finds no shifted point (kNoCode), the point is left as it is.
    return shifted == masking_rule::kNoCode ? cp : shifted;
}

TEST(CodePageTables, MaskingTablesFollowTheRuleOnEveryEntry) {
    // Unmasking applies the same rule with the shift negated.
    constexpr auto kUnshift = static_cast<std::int16_t>(-ShiftAmount);
    const Row rows[] = {
        {"mask a unit", [](unsigned u) { return tables::kMaskUnit[u]; },
         [](unsigned u) { return RuleShift(u, ShiftAmount); }},
        {"unmask a unit", [](unsigned u) { return tables::kUnmaskUnit[u]; },
         [=](unsigned u) { return RuleShift(u, kUnshift); }},
        {"mask a marker", [](unsigned i) { return tables::kMaskMarker[i]; },
         [](unsigned i) { return RuleShift(masking_rule::kCodeMarkerBase + i, ShiftAmount); }},
        {"unmask a marker", [](unsigned i) { return tables::kUnmaskMarker[i]; },
         [=](unsigned i) { return RuleShift(masking_rule::kCodeMarkerBase + i, kUnshift); }},
        {"UnmaskPoint", [](unsigned u) { return UnmaskPoint(u); },
         [=](unsigned u) { return RuleShift(u, kUnshift); }},
    };
    for (const Row& row : rows) ExpectEqualOnEveryEntry(row);
}

}  // namespace
}  // namespace torvik
