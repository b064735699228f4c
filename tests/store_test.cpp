#include "store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "masking.h"
#include "test_support.h"

namespace torvik {
namespace {

using test::TempDir;

TEST(Store, ConnectionStringNamesTheDataSource) {
    EXPECT_EQ(ConnectionString("/a/dict.mdb"), "provider=Microsoft.Jet.oledb.4.0;data source=/a/dict.mdb");
    EXPECT_EQ(*DataSourceOf("provider=Microsoft.Jet.oledb.4.0;data source=/a/b.mdb"), "/a/b.mdb");
    auto other = DataSourceOf("provider=SQLOLEDB;data source=/a/b.mdb");
    ASSERT_FALSE(other);
    EXPECT_NE(other.error().message.find("SQLOLEDB"), std::string::npos);
    EXPECT_FALSE(DataSourceOf("provider=Microsoft.Jet.oledb.4.0;"));
}

TEST(Store, OpeningNeverCreatesAFile) {
    TempDir dir;
    const std::string path = dir.file("missing.mdb");
    for (auto mode : {Connection::Mode::ReadOnly, Connection::Mode::ReadWrite}) {
        auto connection = Connection::Open(ConnectionString(path), mode);
        ASSERT_FALSE(connection);
        EXPECT_NE(connection.error().message.find(path), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    test::WriteFile(dir.file("junk.mdb"), "this is not a database, just some text bytes....");
    auto junk = Connection::Open(ConnectionString(dir.file("junk.mdb")), Connection::Mode::ReadOnly);
    ASSERT_FALSE(junk);
    EXPECT_NE(junk.error().message.find("junk.mdb"), std::string::npos);
}

TEST(Store, CreateRefusesAnExistingFile) {
    TempDir dir;
    const std::string path = dir.file("dict.mdb");
    ASSERT_TRUE(Connection::Create(path, "main"));
    const auto size = std::filesystem::file_size(path);
    auto again = Connection::Create(path, "main");
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().message.find(path), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_FALSE(Connection::Create(dir.file("x.mdb"), "main; drop"));
}

TEST(Store, RowsComeBackInTheOrderAddedAndSurviveUnchanged) {
    TempDir dir;
    const std::string path = dir.file("dict.mdb");
    ASSERT_TRUE(Connection::Create(path, "main"));
    // Masked forms of awkward texts: plane-15 markers, characters outside the
    // code page, quotes and pattern characters.
    const std::vector<std::u16string> texts = {
        MaskText(u"二~\x7f", ShiftAmount), MaskText(u"\U0001F600ß", ShiftAmount),
        MaskText(u"'%_\\", ShiftAmount), u"", MaskText(std::u16string(u"\x01\x02", 2), ShiftAmount)};
    {
        auto connection = Connection::Open(ConnectionString(path), Connection::Mode::ReadWrite);
        ASSERT_TRUE(connection);
        auto appender = connection->AppendTo("main");
        ASSERT_TRUE(appender);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            appender->AddNew();
            appender->SetField("en", texts[i]);
            appender->SetField("cn", texts[texts.size() - 1 - i]);
            ASSERT_TRUE(appender->Update());
        }
    }
    auto connection = Connection::Open(ConnectionString(path), Connection::Mode::ReadOnly);
    ASSERT_TRUE(connection);
    auto rows = connection->Query("select * from main");
    ASSERT_TRUE(rows);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_FALSE(rows->Eof());
        EXPECT_EQ(rows->Field("en"), texts[i]) << i;
        EXPECT_EQ(rows->Field("cn"), texts[texts.size() - 1 - i]) << i;
        ASSERT_TRUE(rows->MoveNext());
    }
    EXPECT_TRUE(rows->Eof());

    auto none = connection->Query("select * from main where en = ?1", {u"nothing"});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Eof());
}

TEST(Store, ReadOnlyConnectionCannotWrite) {
    TempDir dir;
    const std::string path = dir.file("dict.mdb");
    ASSERT_TRUE(Connection::Create(path, "main"));
    auto connection = Connection::Open(ConnectionString(path), Connection::Mode::ReadOnly);
    ASSERT_TRUE(connection);
    auto appender = connection->AppendTo("main");
    ASSERT_TRUE(appender);
    appender->AddNew();
    appender->SetField("en", u"x");
    auto stored = appender->Update();
    ASSERT_FALSE(stored);
    EXPECT_NE(stored.error().message.find(path), std::string::npos);
}

}  // namespace
}  // namespace torvik
