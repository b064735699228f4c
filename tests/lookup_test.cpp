#include "lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app_folder.h"
#include "dictionary_search.h"
#include "masking.h"
#include "store.h"
#include "test_support.h"

namespace torvik {
namespace {

using Rows = std::vector<std::pair<std::u16string, std::u16string>>;

std::vector<std::u16string> Texts(const HitList& list) {
    return {list.texts().begin(), list.texts().end()};
}

class LookUp : public ::testing::Test {
protected:
    void SetUp() override {
        test::MakeAppFolder(m_dir.path(), {
                                              {u"gear pump", u"齿轮泵"},
                                              {u"gear", u"齿轮"},
                                              {u"Bearing", u"轴承"},
                                              {u"ball BEARING", u"滚珠轴承"},
                                              {u"50% duty_cycle", u"百分之五十占空比"},
                                              {u"it's", u"它是"},
                                              {u"a&b", u"与"},
                                              {u"轴 shaft", u"轴"},
                                              {u"ge", u"缩写"},
                                          });
    }
    std::vector<std::u16string> find(std::u16string_view keyword) {
        auto result = LookUpLocal(m_dir.path(), keyword);
        EXPECT_TRUE(result) << (result ? "" : result.error().message);
        if (!result || !*result) return {u"<declined>"};
        return Texts(**result);
    }
    test::TempDir m_dir;
};

TEST_F(LookUp, ChoosesTheColumnByTheFirstCharacterAndRanks) {
    EXPECT_EQ(find(u"gear"), (std::vector<std::u16string>{u"gear:齿轮", u"gear pump:齿轮泵"}));
    EXPECT_EQ(find(u"齿轮"), (std::vector<std::u16string>{u"齿轮:gear", u"齿轮泵:gear pump"}));
    // Only the first character decides the column.
    EXPECT_EQ(find(u"shaft"), (std::vector<std::u16string>{u"轴 shaft:轴"}));
    EXPECT_EQ(find(u"轴 s"), (std::vector<std::u16string>{}));
    EXPECT_EQ(find(u"轴承"), (std::vector<std::u16string>{u"轴承:Bearing", u"滚珠轴承:ball BEARING"}));
}

TEST_F(LookUp, AsciiLettersMatchEitherCaseOnly) {
    const std::vector<std::u16string> expected = {u"Bearing:轴承", u"ball BEARING:滚珠轴承"};
    for (auto keyword : {u"bearing", u"BEARING", u"Bearing", u"bEaRiNg"}) {
        EXPECT_EQ(find(keyword), expected) << std::string(keyword, keyword + 7);
    }
}

TEST_F(LookUp, PatternAndQuoteCharactersAreLiteral) {
    EXPECT_EQ(find(u"0%"), (std::vector<std::u16string>{u"50% duty_cycle:百分之五十占空比"}));
    EXPECT_EQ(find(u"%%"), (std::vector<std::u16string>{}));
    EXPECT_EQ(find(u"y_c"), (std::vector<std::u16string>{u"50% duty_cycle:百分之五十占空比"}));
    EXPECT_EQ(find(u"g_"), (std::vector<std::u16string>{}));
    EXPECT_EQ(find(u"'s"), (std::vector<std::u16string>{u"it's:它是"}));
    EXPECT_EQ(find(u"a&"), (std::vector<std::u16string>{u"a&b:与"}));
    EXPECT_EQ(find(u"\\x"), (std::vector<std::u16string>{}));
}

TEST_F(LookUp, ShortAndBlankKeywordsAreDeclined) {
    for (std::u16string_view keyword : {u"", u"g", u"  ", u"     "}) {
        EXPECT_EQ(find(keyword), (std::vector<std::u16string>{u"<declined>"}));
    }
    // One letter behind a space passes the length test and is searched trimmed.
    auto result = LookUpLocal(m_dir.path(), u" g");
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->text(0), u"ge:缩写");
    EXPECT_EQ((*result)->score(0), 2.0);
}

TEST_F(LookUp, ScoresCountTheTrimmedKeyword) {
    auto result = LookUpLocal(m_dir.path(), u"  ge  ");
    ASSERT_TRUE(result && *result);
    const HitList& hits = **result;
    ASSERT_EQ(hits.count(), 3u);
    EXPECT_EQ(hits.text(0), u"ge:缩写");
    EXPECT_EQ(hits.score(0), 1.0);
    EXPECT_EQ(hits.score(1), 2.0);
    EXPECT_EQ(hits.score(2), 4.5);
    EXPECT_TRUE(hits.text(3).empty());
}

TEST(LookUpErrors, MissingDatabaseFailsEvenForDeclinedKeywords) {
    test::TempDir dir;
    for (std::u16string_view keyword : {u"g", u"gear"}) {
        auto result = LookUpLocal(dir.path(), keyword);
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().message.find(dir.path() + "data/dict.mdb"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "data/dict.mdb"));
}

TEST(LookUpLimits, MoreThanTheCapacityIsRankedAndCut) {
    test::TempDir dir;
    Rows rows;
    for (std::size_t k = 0; k < HitList::kCapacity + 20; ++k) {
        rows.push_back({k < 20 ? u"xxxx in" : u"in", u"在"});
    }
    rows.push_back({u"out", u"外"});
    test::MakeAppFolder(dir.path(), rows);
    auto result = LookUpLocal(dir.path(), u"in");
    ASSERT_TRUE(result && *result);
    const HitList& hits = **result;
    EXPECT_EQ(hits.count(), HitList::kCapacity);
    // The twenty longer terms rank last, so every kept hit is an exact match.
    EXPECT_EQ(hits.text(0), u"in:在");
    EXPECT_EQ(hits.text(HitList::kCapacity - 1), u"in:在");
    EXPECT_EQ(hits.score(HitList::kCapacity - 1), 1.0);
}

}  // namespace
}  // namespace torvik

namespace torvik {
namespace {

// The trigram index only narrows the scan: with and without it, every keyword
// must give the same hits in the same order.
TEST(LookUpIndex, GivesExactlyWhatTheFullScanGives) {
    std::mt19937 random(5);
    const std::u16string alphabet = u"abcdeABCDE XYZxyz~-%_'\"\\二吃饭轴承齿轮变压器€\U0001F600";
    auto pick = [&](std::size_t length) {
        std::u16string text;
        std::uniform_int_distribution<std::size_t> at(0, alphabet.size() - 1);
        while (text.size() < length) {
            std::size_t i = at(random);
            if (alphabet[i] >= 0xDC00 && alphabet[i] <= 0xDFFF) --i;  // whole pairs only
            text += alphabet[i];
            if (alphabet[i] >= 0xD800 && alphabet[i] <= 0xDBFF) text += alphabet[i + 1];
        }
        return text;
    };
    Rows rows;
    for (int r = 0; r < 400; ++r) rows.push_back({pick(1 + r % 12), pick(1 + r % 7)});
    test::TempDir scanned, indexed;
    test::MakeAppFolder(scanned.path(), rows);
    test::MakeAppFolder(indexed.path(), rows, /*indexed=*/true);
    {
        auto connection = Connection::Open(ConnectionString(DictionaryPath(indexed.path())),
                                           Connection::Mode::ReadOnly);
        ASSERT_TRUE(connection && HasSearchIndex(*connection));
    }

    std::uniform_int_distribution<std::size_t> rowOf(0, rows.size() - 1);
    for (int k = 0; k < 300; ++k) {
        const auto& [en, cn] = rows[rowOf(random)];
        const std::u16string& source = k % 2 ? en : cn;
        std::u16string keyword = source.substr(k % source.size());
        if (k % 3 == 0) keyword = pick(1 + k % 5);  // often no hit at all
        if (k % 5 == 0) {
            for (char16_t& c : keyword) c = c >= u'a' && c <= u'z' ? c - 32 : c;
        }
        auto a = LookUpLocal(scanned.path(), keyword);
        auto b = LookUpLocal(indexed.path(), keyword);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->has_value(), b->has_value());
        if (*a) {
            ASSERT_EQ(Texts(**a), Texts(**b)) << k;
        }
    }
}

}  // namespace
}  // namespace torvik
