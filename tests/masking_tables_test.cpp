#include "masking_tables.h"

#include <gtest/gtest.h>

#include <functional>

#include "cp936.h"
#include "cp936_iconv.h"
#include "masking.h"
#include "masking_rule.h"

namespace torvik {
namespace {

// The generated tables against what they were generated from: iconv's code
// page and the masking rule, on every one of the 65536 entries.
struct IconvPage {
    std::optional<std::int16_t> CodeOf(char16_t unit) const {
        return cp936::iconv_source::CodeOf(unit);
    }
    std::optional<char16_t> CharOf(std::int16_t code) const {
        return cp936::iconv_source::CharOf(code);
    }
};

char32_t RuleShift(char32_t cp, std::int16_t delta) {
    const char32_t shifted = masking_rule::ShiftedPoint(cp, delta, IconvPage{});
    return shifted == masking_rule::kNoCode ? cp : shifted;
}

TEST(MaskingTables, EqualTheirSourcesOnEveryEntry) {
    constexpr auto kUnshift = static_cast<std::int16_t>(-ShiftAmount);
    struct Row {
        const char* name;
        std::function<std::uint32_t(unsigned)> table;
        std::function<std::uint32_t(unsigned)> source;
    };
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
    for (const Row& row : rows) {
        int differences = 0;
        for (unsigned i = 0; i < 0x10000; ++i) {
            if (row.table(i) != row.source(i) && ++differences <= 5) {
                ADD_FAILURE() << row.name << " differs at " << std::hex << i << ": " << row.table(i)
                              << " instead of " << row.source(i);
            }
        }
        EXPECT_EQ(differences, 0) << row.name;
    }
}

}  // namespace
}  // namespace torvik
