// SPDX-License-Identifier: GPL-3.0-or-later
// The store a lookup reads: the user's dictionary before the installed one,
// and the field each glossary sense keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "forgiving/forgiving_lookup.h"
#include "query/lookup.h"
#include "search/fields.h"
#include "store/store.h"
#include "test_support.h"
#include "wordlist/word_list.h"

namespace torvik {
namespace {

using Lines = std::vector<std::string>;

// Each hit as "text [field]" (no brackets without a field).
Lines Described(const HitList& hits) {
    Lines out;
    for (std::size_t k = 0; k < hits.count(); ++k) {
        std::string line(hits.utf8(k));
        if (!hits.field(k).empty()) line += " [" + std::string(hits.field(k)) + "]";
        out.push_back(line);
    }
    return out;
}

class Fields : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir.file("tmp"));
        std::filesystem::create_directories(m_dir.file("data"));
        test::WriteCp936(m_dir.file("lists/casting.txt"), u"gate&&浇口\r\nriser&&冒口\r\n");
        test::WriteCp936(m_dir.file("lists/power.txt"), u"gate&&门极\r\n");
        test::WriteCp936(m_dir.file("lists/general.txt"), u"gate&&大门\r\ngate&&浇口\r\n");
        test::WriteFile(m_dir.file("fields.tsv"), "casting.txt\t铸锻焊\r\npower.txt\t电力电子\n");
        ASSERT_TRUE(Connection::Create(database(), "main"));
        auto imported = ImportWordLists(
            {m_dir.file("lists/casting.txt"), m_dir.file("lists/power.txt"),
             m_dir.file("lists/general.txt")},
            database(), ImportKind::Masked, WordListEncoding::Default, {}, m_dir.file("fields.tsv"));
        ASSERT_TRUE(imported) << imported.error().message;
    }
    Lines lookUp(std::u16string_view keyword, bool withFields = true) {
        auto store = LookupStore::Open(m_dir.path());
        EXPECT_TRUE(store);
        if (!store) return {};
        auto hits = LookUpIn(*store, keyword, SearchSide::ByFirstCharacter, withFields);
        EXPECT_TRUE(hits && *hits);
        return hits && *hits ? Described(**hits) : Lines{};
    }
    std::string database() const { return m_dir.file("data/dict.mdb"); }
    test::TempDir m_dir;
};

TEST_F(Fields, EachSenseKeepsTheFieldOfTheListItCameFrom) {
    // The repeated pair is stored once, by the list that came first.
    EXPECT_EQ(lookUp(u"gate"), (Lines{"gate:浇口 [铸锻焊]", "gate:门极 [电力电子]", "gate:大门"}));
    EXPECT_EQ(lookUp(u"冒口"), (Lines{"冒口:riser [铸锻焊]"}));
    // Only when asked; the hits themselves are the same.
    EXPECT_EQ(lookUp(u"gate", false), (Lines{"gate:浇口", "gate:门极", "gate:大门"}));
    auto plain = LookUpLocal(m_dir.path(), u"gate");
    ASSERT_TRUE(plain && *plain);
    EXPECT_EQ(Described(**plain), lookUp(u"gate", false));
}

TEST_F(Fields, FieldsThatCannotBeTrustedAreLeftOut) {
    struct Case {
        const char* what;
        const char* sql;
    };
    const Case cases[] = {
        {"rows changed by another program", "UPDATE main SET cn = cn WHERE rowid = 1"},
        {"ranges that overlap", "INSERT INTO main_fields VALUES (2, 9, 'x')"},
        {"a range that runs backwards", "UPDATE main_fields SET last = 0 WHERE first = 1"},
        {"a view in its place",
         "DROP TABLE main_fields; CREATE VIEW main_fields AS SELECT 1 AS first, 9 AS last, 'x' "
         "AS field"},
    };
    const std::string honest = test::ReadFile(database());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFile(database(), honest);
        test::RunSql(database(), c.sql);
        EXPECT_EQ(lookUp(u"gate"), (Lines{"gate:浇口", "gate:门极", "gate:大门"}));
    }
}

TEST_F(Fields, AFieldsFileOfAnotherShapeIsRefusedByLine) {
    const std::string before = test::ReadFile(database());
    for (const auto& [text, line] : {std::pair{"casting.txt 铸锻焊\n", "第 1 行"},
                                     std::pair{"\ncasting.txt\t\n", "第 2 行"},
                                     std::pair{"a/casting.txt\tx\n", "第 1 行"},
                                     std::pair{"casting.txt\tx\ty\n", "第 1 行"}}) {
        test::WriteFile(m_dir.file("fields.tsv"), text);
        auto refused = ImportWordLists({m_dir.file("lists/power.txt")}, database(),
                                       ImportKind::Masked, WordListEncoding::Default, {},
                                       m_dir.file("fields.tsv"));
        ASSERT_FALSE(refused) << text;
        EXPECT_NE(refused.error().message.find(line), std::string::npos) << refused.error().message;
        EXPECT_EQ(test::ReadFile(database()), before);
    }
}

TEST(LookupStoreTest, TheUsersRowsComeFirstAndARepeatedPairOnce) {
    test::TempDir dir;
    test::MakeAppFolder(dir.path(),
                        {{u"house bolt", u"房屋螺栓"}, {u"bolt", u"螺栓"}, {u"gear", u"齿轮"}},
                        /*indexed=*/true);
    const std::string user = dir.file("user/glossary.mdb");
    test::MakeDictionary(user, {{u"house bolt", u"专用螺栓"}, {u"bolt", u"螺栓"}},
                         /*indexed=*/true);

    auto store = LookupStore::Open(dir.path(), user);
    ASSERT_TRUE(store);
    auto hits = LookUpIn(*store, u"bolt");
    ASSERT_TRUE(hits && *hits);
    // Equal scores keep no order of their own beyond the ranking's; what
    // counts is that every pair is there once and the user's is there.
    Lines got = Described(**hits);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Lines{"bolt:螺栓", "house bolt:专用螺栓", "house bolt:房屋螺栓"}));
    auto exact = LookUpIn(*store, u"house bolt");
    ASSERT_TRUE(exact && *exact);
    EXPECT_EQ(Described(**exact).front(), "house bolt:专用螺栓");

    // The forgiving paths read the user's terms too.
    auto forgiving = LookUpForgiving(dir.path(), u"house bolts", user);
    ASSERT_TRUE(forgiving && *forgiving);
    EXPECT_EQ((*forgiving)->lookedUp, u"house bolt");
    auto suggested = LookUpForgiving(dir.path(), u"huose bolt", user);
    ASSERT_TRUE(suggested && *suggested);
    EXPECT_EQ((*suggested)->suggestions, std::vector<std::u16string>{u"house bolt"});

    // Without a user dictionary: exactly the installed dictionary's answer.
    auto alone = LookupStore::Open(dir.path());
    ASSERT_TRUE(alone);
    auto installed = LookUpIn(*alone, u"bolt");
    auto local = LookUpLocal(dir.path(), u"bolt");
    ASSERT_TRUE(installed && *installed && local && *local);
    EXPECT_EQ(Described(**installed), Described(**local));

    // A user dictionary that is missing is an error naming it.
    auto missing = LookupStore::Open(dir.path(), dir.file("user/none.mdb"));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("none.mdb"), std::string::npos);
}

}  // namespace
}  // namespace torvik
