#include "word_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cp936.h"
#include "lookup.h"
#include "masking.h"
#include "store.h"
#include "test_support.h"

namespace torvik {
namespace {

std::string Gbk(std::u16string_view text) { return cp936::Encode(text, false).value(); }

TEST(WordList, SplitEntryCutsAtTheSeparatorAndTrimsSpaces) {
    struct Case {
        const char16_t* line;
        std::optional<std::pair<std::u16string, std::u16string>> parts;
    };
    const Case cases[] = {
        {u"gear&&齿轮", {{u"gear", u"齿轮"}}},
        {u"  ball bearing   &&   滚珠轴承  ", {{u"ball bearing", u"滚珠轴承"}}},
        {u"a&&b&&c", {{u"a", u"b"}}},
        {u"\tkeep tab\t&&x", {{u"\tkeep tab\t", u"x"}}},
        {u"&&", {{u"", u""}}},
        {u"a&b", std::nullopt},
        {u"no separator", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto entry = SplitEntry(c.line);
        ASSERT_EQ(entry.has_value(), c.parts.has_value()) << cp936::ToUtf8(c.line);
        if (entry) {
            EXPECT_EQ(entry->english, c.parts->first);
            EXPECT_EQ(entry->chinese, c.parts->second);
        }
    }
}

class Import : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Connection::Create(m_db, "main")); }

    std::vector<std::pair<std::u16string, std::u16string>> rows() {
        auto connection = Connection::Open(ConnectionString(m_db), Connection::Mode::ReadOnly);
        EXPECT_TRUE(connection);
        auto set = connection->Query("select * from main");
        std::vector<std::pair<std::u16string, std::u16string>> out;
        for (; !set->Eof(); set->MoveNext()) {
            out.push_back({UnmaskText(set->Field("en"), ShiftAmount),
                           UnmaskText(set->Field("cn"), ShiftAmount)});
        }
        return out;
    }
    Expected<ImportSummary> import(const std::string& bytes) {
        test::WriteFile(m_list, bytes);
        return ImportWordList(m_list, ConnectionString(m_db), ImportKind::Masked);
    }

    test::TempDir m_dir;
    std::string m_db = m_dir.file("dict.mdb");
    std::string m_list = m_dir.file("list.txt");
};

TEST_F(Import, StoresMaskedTrimmedRowsInOrder) {
    auto summary = import(Gbk(u" gear  &&  齿轮 \r\n\r\n   \nball bearing&&滚珠轴承&&extra\n"));
    ASSERT_TRUE(summary) << summary.error().message;
    EXPECT_EQ(summary->rowsStored, 2u);
    EXPECT_EQ(summary->linesSkipped, 2u);
    EXPECT_EQ(summary->lastLine, u"ball bearing&&滚珠轴承&&extra");
    EXPECT_EQ(rows(), (std::vector<std::pair<std::u16string, std::u16string>>{
                          {u"gear", u"齿轮"}, {u"ball bearing", u"滚珠轴承"}}));
}

TEST_F(Import, EachImportExtendsTheSearchIndex) {
    ASSERT_TRUE(import(Gbk(u"transformer&&变压器\n")));
    ASSERT_TRUE(import(Gbk(u"transformer winding&&变压器绕组\n")));
    const std::string app = m_dir.file("app/");
    std::filesystem::create_directories(app + "data");
    std::filesystem::rename(m_db, app + "data/dict.mdb");
    for (std::u16string keyword : {u"TRANSFORMER", u"变压器"}) {
        auto hits = LookUpLocal(app, keyword);
        ASSERT_TRUE(hits && *hits);
        EXPECT_EQ((*hits)->count(), 2u);
    }
}

TEST_F(Import, BadInputStoresNothingAndNamesFileAndLine) {
    ASSERT_TRUE(import(Gbk(u"gear&&齿轮\n")));
    struct Case {
        const char* name;
        std::string bytes;
        std::string mustName;
    };
    const Case cases[] = {
        {"line without separator", Gbk(u"shaft&&轴\nno separator here\nkey&&键\n"), "第 2 行"},
        {"bytes outside the code page", "shaft&&x\n\xFF\xFF&&y\n", "第 2 行"},
        {"empty list", "\n  \n", "空"},
    };
    for (const auto& c : cases) {
        auto result = import(c.bytes);
        ASSERT_FALSE(result) << c.name;
        EXPECT_NE(result.error().message.find(m_list), std::string::npos) << c.name;
        EXPECT_NE(result.error().message.find(c.mustName), std::string::npos) << c.name;
        EXPECT_EQ(rows().size(), 1u) << c.name;
    }
}

TEST_F(Import, MissingFilesAreNamedAndNothingIsCreated) {
    auto noList = ImportWordList(m_dir.file("none.txt"), ConnectionString(m_db), ImportKind::Masked);
    ASSERT_FALSE(noList);
    EXPECT_NE(noList.error().message.find(m_dir.file("none.txt")), std::string::npos);

    test::WriteFile(m_list, "a&&b\n");
    const std::string missingDb = m_dir.file("none.mdb");
    auto noDb = ImportWordList(m_list, ConnectionString(missingDb), ImportKind::Masked);
    ASSERT_FALSE(noDb);
    EXPECT_NE(noDb.error().message.find(missingDb), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(missingDb));
}

TEST_F(Import, PlainImportWritesTableDictUnmasked) {
    const std::string web = m_dir.file("webdb.mdb");
    ASSERT_TRUE(Connection::Create(web, "dict"));
    test::WriteFile(m_list, Gbk(u"gear && 齿轮\n"));
    ASSERT_TRUE(ImportWordList(m_list, ConnectionString(web), ImportKind::Plain));
    auto connection = Connection::Open(ConnectionString(web), Connection::Mode::ReadOnly);
    auto set = connection->Query("select * from dict");
    ASSERT_FALSE(set->Eof());
    EXPECT_EQ(set->Field("en"), u"gear");
    EXPECT_EQ(set->Field("cn"), u"齿轮");
    // The masked import needs table main, which this file lacks.
    EXPECT_FALSE(ImportWordList(m_list, ConnectionString(web), ImportKind::Masked));
}

}  // namespace
}  // namespace torvik
