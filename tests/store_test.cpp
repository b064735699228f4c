// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "codepage/masking.h"
#include "query/lookup.h"
#include "test_support.h"

namespace torvik {
namespace {

using test::TempDir;

TEST(Store, OpeningNeverCreatesAFile) {
    TempDir dir;
    const std::string path = dir.file("missing.mdb");
    for (auto mode : {Connection::Mode::ReadOnly, Connection::Mode::ReadWrite}) {
        auto connection = Connection::Open(path, mode);
        ASSERT_FALSE(connection);
        EXPECT_NE(connection.error().message.find(path), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    test::WriteFile(dir.file("junk.mdb"), "this is not a database, just some text bytes....");
    auto junk = Connection::Open(dir.file("junk.mdb"), Connection::Mode::ReadOnly);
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
    // A link in the new file's place, even one to nowhere, is not followed.
    std::filesystem::create_symlink(dir.file("elsewhere.mdb"), dir.file("link.mdb"));
    EXPECT_FALSE(Connection::Create(dir.file("link.mdb"), "main"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere.mdb")));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"dict.mdb", "link.mdb"}));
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
        auto connection = Connection::Open(path, Connection::Mode::ReadWrite);
        ASSERT_TRUE(connection);
        auto insert = PrepareRowInsert(*connection, "main");
        ASSERT_TRUE(insert);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            insert->bindText(1, texts[i]);
            insert->bindText(2, texts[texts.size() - 1 - i]);
            ASSERT_TRUE(insert->run());
        }
    }
    auto connection = Connection::Open(path, Connection::Mode::ReadOnly);
    ASSERT_TRUE(connection);
    auto rows = Statement::Prepare(*connection, "select en, cn from main");
    ASSERT_TRUE(rows);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto row = rows->step();
        ASSERT_TRUE(row && *row);
        EXPECT_EQ(rows->text16(0), texts[i]) << i;
        EXPECT_EQ(rows->text16(1), texts[texts.size() - 1 - i]) << i;
    }
    auto end = rows->step();
    ASSERT_TRUE(end);
    EXPECT_FALSE(*end);

    auto none = Statement::Prepare(*connection, "select * from main where en = ?1");
    ASSERT_TRUE(none);
    none->bindText(1, u"nothing");
    auto noRow = none->step();
    ASSERT_TRUE(noRow);
    EXPECT_FALSE(*noRow);
}

TEST(Store, ReadOnlyConnectionCannotWrite) {
    TempDir dir;
    const std::string path = dir.file("dict.mdb");
    ASSERT_TRUE(Connection::Create(path, "main"));
    auto connection = Connection::Open(path, Connection::Mode::ReadOnly);
    ASSERT_TRUE(connection);
    auto insert = PrepareRowInsert(*connection, "main");
    ASSERT_TRUE(insert);
    insert->bindText(1, u"x");
    auto stored = insert->run();
    ASSERT_FALSE(stored);
    EXPECT_NE(stored.error().message.find(path), std::string::npos);
}

// A database file made by SQLite itself from `sql`, as another program would.
void MakeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "");
}

TEST(Store, ForeignDictionariesAreRefusedByName) {
    struct Case {
        const char* name;
        const char* sql;  // nullptr: the file is made otherwise
        std::string says;
    };
    const Case cases[] = {
        {"main without cn", "create table main(en text)", "缺少列 cn"},
        {"main without en", "create table main(cn text, english text)", "缺少列 en"},
        {"no main", "create table dict(en, cn)", "没有表 main"},
        {"main a view", "create table t(en, cn); create view main as select * from t", "视图"},
        {"main a recursive view",
         "create view main as with recursive r(x) as (select 1 union all select x + 1 from r) "
         "select x as en, x as cn from r",
         "视图"},
        {"main a virtual table", "create virtual table main using fts5(en, cn)", "虚拟表"},
        {"empty file", nullptr, "没有表 main"},
        {"not a database", nullptr, "不是数据库文件"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::filesystem::create_directories(dir.file("data"));
        const std::string path = dir.file("data/dict.mdb");
        if (c.sql) {
            MakeDatabase(path, c.sql);
        } else {
            test::WriteFile(path, std::string(c.name) == "empty file"
                                      ? ""
                                      : std::string(4096, 'x') + " this is no database");
        }
        auto hits = LookUpLocal(dir.path(), u"gear");
        ASSERT_FALSE(hits) << c.name;
        EXPECT_NE(hits.error().message.find(c.says), std::string::npos)
            << c.name << ": " << hits.error().message;
        EXPECT_NE(hits.error().message.find(path), std::string::npos) << c.name;
    }
}

TEST(Store, OddFilesInTheDictionarysPlaceAreRefusedWithoutOpening) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("data"));
    const std::string path = dir.file("data/dict.mdb");
    // Opening a pipe for reading would wait for a writer forever.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto pipe = LookUpLocal(dir.path(), u"gear");
    ASSERT_FALSE(pipe);
    EXPECT_NE(pipe.error().message.find("命名管道"), std::string::npos) << pipe.error().message;
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    auto folder = LookUpLocal(dir.path(), u"gear");
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().message.find("文件夹"), std::string::npos) << folder.error().message;
}

TEST(Store, ReadersNeitherWaitForLocksNorReadJournals) {
    TempDir dir;
    test::MakeAppFolder(dir.path(), {{u"gear", u"齿轮"}}, /*indexed=*/true);
    const std::string path = dir.file("data/dict.mdb");
    // Another program holds the file locked for writing, and a journal it
    // left lies beside it.
    test::WriteFile(path + "-journal", std::string(2048, '\x5A'));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    for (std::u16string keyword : {u"gear", u"齿轮"}) {
        auto hits = LookUpLocal(dir.path(), keyword);
        ASSERT_TRUE(hits) << hits.error().message;
        ASSERT_TRUE(*hits);
        EXPECT_EQ((*hits)->count(), 1u);
    }
    sqlite3_close(writer);
}

}  // namespace
}  // namespace torvik
