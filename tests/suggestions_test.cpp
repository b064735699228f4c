// SPDX-License-Identifier: GPL-3.0-or-later
#include "forgiving/suggestions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "forgiving/forgiving_lookup.h"
#include "query/lookup.h"
#include "store/store.h"
#include "test_support.h"
#include "wordlist/word_list.h"

namespace torvik {
namespace {

using Terms = std::vector<std::u16string>;

std::string Utf8(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Readings as the build's list gives them.
Readings SampleReadings() {
    Readings readings;
    for (auto [word, reading] : std::initializer_list<std::pair<std::u16string_view, const char*>>{
             {u"轴承", "zhou cheng"},
             {u"齿轮", "chi lun"},
             {u"变压器", "bian ya qi"},
             {u"垫圈", "dian juan"},
             {u"垫圈", "dian quan"},
             {u"电", "dian"},
             {u"圈", "quan"},
             {u"成", "cheng"},
             {u"论", "lun"},
             {u"起", "qi"},
             {u"重", "zhong"},
             {u"重", "chong"},
             {u"充", "chong"},
             {u"电机", "dian ji"},
             {u"电击", "dian ji"},
             {u"击", "ji"},
             {u"机", "ji"},
             {u"周", "zhou"},
             {u"车", "che"},
             {u"扯", "che"}}) {
        EXPECT_TRUE(readings.add(word, reading)) << reading;
    }
    return readings;
}

class Suggestions : public ::testing::Test {
  protected:
    void SetUp() override {
        // The glossary's terms come first in the store, as in the default dictionary.
        test::MakeAppFolder(m_dir.path(),
                            {{u"bearing", u"轴承"},
                             {u"gearing", u"传动装置"},
                             {u"transformer", u"变压器"},
                             {u"gear", u"齿轮"},
                             {u"lock nut", u"锁紧螺母"},
                             {u"motor", u"电机"},
                             {u"washer", u"垫圈"},
                             {u"hearing", u"听力"},
                             {u"earing", u"耳环"},
                             {u"Hearing", u"听证会"},
                             {u"electric shock", u"电击"},
                             {u"to stop", u"止"},
                             {u"charging", u"充电"},
                             {u"heavy", u"重"}},
                            /*indexed=*/true);
        build(&m_readings);
    }
    void build(const Readings* readings) {
        auto connection = Connection::Open(dictionary(), Connection::Mode::ReadWrite);
        ASSERT_TRUE(connection);
        ASSERT_TRUE(connection->Execute("BEGIN"));
        ASSERT_TRUE(BuildSuggestionIndex(*connection, readings));
        ASSERT_TRUE(connection->Execute("COMMIT"));
    }
    Terms suggest(std::u16string_view keyword) {
        auto connection = OpenForLookup(m_dir.path());
        EXPECT_TRUE(connection);
        if (!connection) return {};
        auto terms = Suggest(*connection, keyword);
        EXPECT_TRUE(terms) << (terms ? "" : terms.error().message);
        return terms ? *terms : Terms{};
    }
    std::string dictionary() const { return m_dir.file("data/dict.mdb"); }

    test::TempDir m_dir;
    Readings m_readings = SampleReadings();
};

TEST_F(Suggestions, EnglishSlipsFindTheTermNearestFirstThenInStoreOrder) {
    struct Case {
        std::u16string_view typed;
        Terms expected;
    };
    const Case cases[] = {
        // A swap of neighbours, a dropped, a doubled and a wrong letter each count one.
        {u"bearnig", {u"bearing", u"gearing", u"hearing", u"earing"}},
        {u"trasnformer", {u"transformer"}},
        {u"tranformer", {u"transformer"}},
        {u"transformmer", {u"transformer"}},
        {u"transfprmer", {u"transformer"}},
        // Case does not matter; the term comes as stored, the first spelling once.
        {u"TRASNFORMER", {u"transformer"}},
        {u"hearign", {u"hearing", u"bearing", u"gearing", u"earing"}},
        {u"lokc nut", {u"lock nut"}},
        // Two edits only for words of five letters or more.
        {u"moter", {u"motor"}},
        {u"motr", {u"motor"}},
        {u"mtr", {}},
        {u"gaer", {u"gear"}},
        {u"xyzzy", {}},
        // Chinese and odd text find no English term.
        {u"be", {}},
        {u"gear(", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(suggest(c.typed), c.expected) << Utf8(c.typed);
}

TEST_F(Suggestions, ChineseSlipsFindTermsThatReadTheSame) {
    struct Case {
        std::u16string_view typed;
        Terms expected;
    };
    const Case cases[] = {
        {u"轴成", {u"轴承"}},
        {u"周承", {u"轴承"}},
        {u"齿论", {u"齿轮"}},
        {u"变压起", {u"变压器"}},
        // A word read two ways is found by either; a character read two ways
        // in the keyword, too.
        {u"电圈", {u"垫圈"}},
        {u"重电", {u"充电"}},
        // Terms of another length, or with every character different, are
        // other words.
        {u"轴", {}},
        {u"电击器", {}},
        // An entry of its own is no slip; characters without a known reading
        // give nothing.
        {u"电机", {u"电击"}},
        {u"扯扯", {}},
        {u"龘龘", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(suggest(c.typed), c.expected) << Utf8(c.typed);
}

TEST_F(Suggestions, AreMadeOnlyWhenTheLookupFindsNothing) {
    auto nothing = LookUpForgiving(m_dir.path(), u"bearnig");
    ASSERT_TRUE(nothing && *nothing);
    EXPECT_TRUE((*nothing)->hits.empty());
    EXPECT_EQ((*nothing)->suggestions, (Terms{u"bearing", u"gearing", u"hearing", u"earing"}));

    for (std::u16string_view found : {u"bearing", u"gears", u"ear", u"轴承"}) {
        auto result = LookUpForgiving(m_dir.path(), found);
        ASSERT_TRUE(result && *result);
        EXPECT_FALSE((*result)->hits.empty()) << Utf8(found);
        EXPECT_TRUE((*result)->suggestions.empty()) << Utf8(found);
    }
}

// What the forgiving lookup asks before it looks a form up.
TEST_F(Suggestions, EntryTermsTellWholeEnglishTermsOnlyWhereTheIndexCan) {
    auto connection = OpenForLookup(m_dir.path());
    ASSERT_TRUE(connection);
    auto entries = EntryTerms::Open(*connection);
    ASSERT_TRUE(entries);
    struct Case {
        std::u16string_view term;
        std::optional<bool> held;
    };
    const Case cases[] = {
        {u"lock nut", true},   {u"LOCK NUT", true}, {u" gear ", true},
        {u"lock", false},      {u"locknut", false}, {u"lock-nut", false},
        {u"gear(s)", std::nullopt},  // a mark the index does not keep
        {u"齿轮", std::nullopt},
        {u"a b c d e", std::nullopt},  // five words: a definition, not kept
    };
    for (const Case& c : cases) {
        auto held = entries->holds(c.term);
        ASSERT_TRUE(held);
        EXPECT_EQ(*held, c.held) << Utf8(c.term);
    }
    // Stale structures: it cannot tell.
    test::RunSql(dictionary(), "UPDATE main SET en = en WHERE rowid = 1");
    auto stale = OpenForLookup(m_dir.path());
    ASSERT_TRUE(stale);
    auto unusable = EntryTerms::Open(*stale);
    ASSERT_TRUE(unusable);
    auto held = unusable->holds(u"lock nut");
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, std::nullopt);
}

TEST_F(Suggestions, ALaterImportWithoutReadingsKeepsTheCharacterReadings) {
    build(nullptr);
    // Words are now read character by character, each by its most used reading.
    EXPECT_EQ(suggest(u"轴成"), Terms{u"轴承"});
    EXPECT_EQ(suggest(u"齿论"), Terms{u"齿轮"});
    EXPECT_EQ(suggest(u"电圈"), Terms{u"垫圈"});
}

TEST_F(Suggestions, NoneFromAnIndexThatCannotBeTrusted) {
    // A view in the index's place runs nothing.
    test::RunSql(dictionary(),
        "DROP TABLE main_terms; CREATE VIEW main_terms AS SELECT 7 AS length, zeroblob(1000) AS "
        "terms");
    EXPECT_EQ(suggest(u"bearnig"), Terms{});
    EXPECT_EQ(suggest(u"轴成"), Terms{});

    // Rebuilt, then main changed by another program: the index is as stale
    // as the search structures.
    build(&m_readings);
    EXPECT_EQ(suggest(u"bearnig").front(), u"bearing");
    test::RunSql(dictionary(), "DELETE FROM main WHERE rowid = 1");
    EXPECT_EQ(suggest(u"bearnig"), Terms{});
    EXPECT_EQ(suggest(u"轴成"), Terms{});
}

TEST_F(Suggestions, BrokenRecordsEndTheRowWithoutHarm) {
    // A record that claims more text than its row holds, and rows of junk.
    test::RunSql(dictionary(),
        "UPDATE main_terms SET terms = substr(terms, 1, 20) WHERE length = 7; "
        "UPDATE main_homophones SET terms = x'01020304'; UPDATE main_readings SET readings = "
        "'   '");
    EXPECT_EQ(suggest(u"bearnig"), (Terms{u"bearing", u"earing"}));
    EXPECT_EQ(suggest(u"轴成"), Terms{});
}

TEST(SuggestionReadings, LinesOfAnotherShapeAreNamedAndTheImportStoresNothing) {
    test::TempDir dir;
    const std::string list = dir.file("list.txt");
    const std::string database = dir.file("dict.mdb");
    test::WriteCp936(list, u"bearing&&轴承\r\ngear&&齿轮\r\n");
    ASSERT_TRUE(Connection::Create(database, "main"));
    const std::string before = test::ReadFile(database);

    struct Case {
        const char* text;
        const char* line;
    };
    const Case bad[] = {
        {"轴承\tzhou cheng\n齿轮 chi lun\n", "第 2 行"},        // no tab
        {"轴承\tzhou\n", "第 1 行"},                            // one syllable short
        {"轴承\tzhou1 cheng2\n", "第 1 行"},                    // tones
        {"\n\n轴承\tzhou  cheng\n", "第 3 行"},                 // an empty syllable
        {"gear\tchi lun\n", "第 1 行"},                         // no Chinese word
        {"\xe8\xbd\xb4\xff\tzhou cheng\n", "第 1 行"},         // no UTF-8
    };
    for (const Case& c : bad) {
        const std::string readings = dir.file("readings.txt");
        test::WriteFile(readings, c.text);
        auto imported = ImportWordLists({list}, database, ImportKind::Masked,
                                        WordListEncoding::Default, readings);
        ASSERT_FALSE(imported) << c.text;
        EXPECT_NE(imported.error().message.find(c.line), std::string::npos)
            << imported.error().message;
        EXPECT_NE(imported.error().message.find(readings), std::string::npos);
        EXPECT_EQ(test::ReadFile(database), before);
    }
    auto missing = ImportWordLists({list}, database, ImportKind::Masked, WordListEncoding::Default,
                                   dir.file("none.txt"));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("none.txt"), std::string::npos);

    // A good list: the import learns the homophones from it.
    test::WriteFile(dir.file("readings.txt"), "轴承\tzhou cheng\r\n\n成\tcheng\n周\tzhou\n");
    ASSERT_TRUE(ImportWordLists({list}, database, ImportKind::Masked, WordListEncoding::Default,
                                dir.file("readings.txt")));
    auto connection = Connection::Open(database, Connection::Mode::ReadOnly);
    ASSERT_TRUE(connection);
    auto terms = Suggest(*connection, u"轴成");
    ASSERT_TRUE(terms);
    EXPECT_EQ(*terms, Terms{u"轴承"});
}

}  // namespace
}  // namespace torvik
