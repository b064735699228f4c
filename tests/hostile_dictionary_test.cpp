// SPDX-License-Identifier: GPL-3.0-or-later
// Dictionary files made hostile or edited by another SQLite program: each one
// gives the answer main's rows give (or a clear refusal), in bounded time,
// and the next import puts the search structures right again.
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <functional>

#include "base/app_folder.h"
#include "codepage/masking.h"
#include "codepage/utf8.h"
#include "query/lookup.h"
#include "search/dictionary_search.h"
#include "store/store.h"
#include "test_support.h"
#include "wordlist/word_list.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;

const test::Rows kRows = {{u"gear", u"齿轮"},      {u"gear pump", u"齿轮泵"},
                          {u"bearing", u"轴承"},   {u"ball bearing", u"滚珠轴承"},
                          {u"worm gear", u"蜗轮"}, {u"shaft", u"轴"}};

// A masked text as SQL: a blob cast to text, so that any code is exact.
std::string MaskedSql(std::u16string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string sql = "CAST(X'";
    for (unsigned char c : utf8::Encode(MaskText(text, ShiftAmount))) {
        sql += kHex[c >> 4];
        sql += kHex[c & 15];
    }
    return sql + "' AS TEXT)";
}

class Texts : public RowSink {
  public:
    void row(std::int64_t, std::string_view searched, std::string_view other) override {
        rows.push_back(std::string(searched) + ":" + std::string(other));
    }
    void clear() override { rows.clear(); }
    std::vector<std::string> rows;
};

// The rows FindRows gives on a file, and the way it took.
std::pair<std::vector<std::string>, SearchPath> Find(const std::string& database,
                                                     std::u16string_view keyword) {
    auto connection = OpenDictionary(database, std::chrono::seconds(10));
    EXPECT_TRUE(connection) << (connection ? "" : connection.error().message);
    if (!connection) return {};
    Texts texts;
    SearchPath path = SearchPath::kPairIndex;
    const bool chinese = keyword.front() > u'~';
    auto found =
        FindRows(*connection, chinese ? "cn" : "en", MaskText(keyword, ShiftAmount), texts, &path);
    EXPECT_TRUE(found) << (found ? "" : found.error().message);
    return {texts.rows, path};
}

// The plain scan of main's rows: the same file, its structures not trusted.
std::vector<std::string> Scan(const std::string& database, std::u16string_view keyword) {
    const std::string copy = database + ".scan";
    fs::copy_file(database, copy, fs::copy_options::overwrite_existing);
    test::RunSql(copy, "DROP TRIGGER IF EXISTS main_changed_insert");
    auto [rows, path] = Find(copy, keyword);
    EXPECT_EQ(path, SearchPath::kMain);
    return rows;
}

struct Case {
    const char* name;
    std::string damage;      // SQL run by another program
    SearchPath afterImport;  // how "gear" is found once an import ran
};

const Case kCases[] = {
    {"untouched", "", SearchPath::kPairIndex},
    {"a view named like the blocks, recursive and huge",
     "DROP TABLE main_blocks; CREATE VIEW main_blocks (last, rows) AS WITH RECURSIVE r(n) AS "
     "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n, zeroblob(100000000) FROM r",
     SearchPath::kPairIndex},
    {"a view named like the pair index",
     "DROP TABLE main_bigrams; CREATE VIEW main_bigrams (key, rows, list) AS SELECT 1, 1, x'02'",
     SearchPath::kPairIndex},
    {"the file's own trigger on main, which our import never runs",
     "CREATE TRIGGER wipe AFTER INSERT ON main BEGIN DELETE FROM main; END",
     SearchPath::kPairIndex},
    {"the change triggers dropped (a dictionary of an earlier version)",
     "DROP TRIGGER main_changed_insert", SearchPath::kPairIndex},
    {"a change trigger made to do nothing",
     "DROP TRIGGER main_changed_update; CREATE TRIGGER main_changed_update AFTER UPDATE ON main "
     "BEGIN SELECT 1; END",
     SearchPath::kPairIndex},
    {"lists starting at INT64_MAX, then one more",
     "UPDATE main_bigrams SET list = x'FEFFFFFFFFFFFFFFFF0101', rows = 2", SearchPath::kPairIndex},
    {"lists that do not rise", "UPDATE main_bigrams SET list = x'020000', rows = 3",
     SearchPath::kPairIndex},
    {"lists whose row count is wrong", "UPDATE main_bigrams SET rows = rows + 1",
     SearchPath::kPairIndex},
    {"lists naming rows past main's last", "UPDATE main_bigrams SET list = x'0264', rows = 2",
     SearchPath::kPairIndex},
    {"a block gap of 2^63",
     "UPDATE main_blocks SET rows = x'020101' || x'80808080808080808001' || x'0101'",
     SearchPath::kPairIndex},
    {"a block ending before its last row",
     "UPDATE main_blocks SET rows = substr(rows, 1, length(rows) - 3)", SearchPath::kPairIndex},
    {"a row edited", "UPDATE main SET en = " + MaskedSql(u"gearbox") + " WHERE rowid = 3",
     SearchPath::kPairIndex},
    {"a row deleted", "DELETE FROM main WHERE rowid = 1", SearchPath::kPairIndex},
    {"a row added",
     "INSERT INTO main (en, cn) VALUES (" + MaskedSql(u"gear rack") + ", " + MaskedSql(u"齿条") +
         ")",
     SearchPath::kPairIndex},
    {"a column named rowid hiding the real one",
     "ALTER TABLE main ADD COLUMN rowid INTEGER; UPDATE main SET rowid = 7", SearchPath::kMain},
};

TEST(HostileDictionary, EachFileGivesWhatMainHoldsAndTheImportPutsItRight) {
    const std::u16string keywords[] = {u"gear", u"齿轮", u"轴承", u"g", u"ar"};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::MakeAppFolder(dir.path(), kRows, /*indexed=*/true);
        const std::string database = DictionaryPath(dir.path());
        if (!c.damage.empty()) test::RunSql(database, c.damage);

        for (const auto& keyword : keywords) {
            const auto expected = Scan(database, keyword);
            const auto [rows, path] = Find(database, keyword);
            EXPECT_EQ(rows, expected) << utf8::Encode(keyword);
            if (c.damage.empty()) {
                EXPECT_NE(path, SearchPath::kMain) << utf8::Encode(keyword);
            }
            auto hits = LookUpLocal(dir.path(), keyword.size() < 2 ? u" " + keyword : keyword);
            ASSERT_TRUE(hits) << hits.error().message;
            EXPECT_EQ((*hits)->count(), expected.size());
        }

        // The next import brings the structures in step with main again.
        const std::string list = dir.file("list.txt");
        test::WriteCp936(list, u"gear wheel&&齿轮\r\n");
        auto imported = ImportWordList(list, database, ImportKind::Masked);
        ASSERT_TRUE(imported) << imported.error().message;
        const auto expected = Scan(database, u"gear");
        const auto [rows, path] = Find(database, u"gear");
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(path, c.afterImport);
        auto added = LookUpLocal(dir.path(), u"gear wheel");
        ASSERT_TRUE(added && *added);
        EXPECT_EQ((*added)->count(), 1u);
    }
}

// What no honest dictionary comes near stops with a message naming the file.
TEST(HostileDictionary, TimeAndLengthLimitsStopWithAMessage) {
    test::TempDir dir;
    test::Rows many;
    for (int i = 0; i < 3000; ++i)
        many.push_back({u"gear " + utf8::Decode(std::to_string(i)), u"齿轮"});
    test::MakeAppFolder(dir.path(), many);
    const std::string database = DictionaryPath(dir.path());
    {
        auto connection = OpenDictionary(database, std::chrono::milliseconds(0));
        ASSERT_TRUE(connection);
        Texts texts;
        auto found = FindRows(*connection, "en", MaskText(u"gear", ShiftAmount), texts);
        ASSERT_FALSE(found);
        EXPECT_NE(found.error().message.find("仍未完成，已停止"), std::string::npos)
            << found.error().message;
        EXPECT_NE(found.error().message.find(database), std::string::npos);
    }
    test::RunSql(database,
        "UPDATE main SET cn = zeroblob(" + std::to_string(kLengthLimit + 1) + ") WHERE rowid = 2");
    auto hits = LookUpLocal(dir.path(), u"gear");
    ASSERT_FALSE(hits);
    EXPECT_NE(hits.error().message.find("数据过大"), std::string::npos) << hits.error().message;
}

}  // namespace
}  // namespace torvik
