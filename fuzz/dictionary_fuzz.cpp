// SPDX-License-Identifier: GPL-3.0-or-later
// Received dictionary files, damaged at random: the input is a whole file
// (first byte even) or one blob of a search table of a small honest
// dictionary (first byte odd; the second picks the table and row). Each
// lookup must end without a fault within its time budget, and must give
// exactly what a plain scan of main gives whenever the search structures
// still describe main (they equal a rebuild from main's own rows) or the
// lookup says it scanned main. Structures that are well formed but lie
// (a letter changed inside a block) cannot be told from the truth without
// reading main, which is what they exist to avoid; they only have to be safe.
// Suggestions, from the suggestion index beside them, only have to be safe
// and few.
//
// With TORVIK_FUZZ_SEEDS=DIR the target writes its seeds there and exits.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "codepage/masking.h"
#include "forgiving/suggestions.h"
#include "require.h"
#include "search/dictionary_search.h"
#include "search/keyword_match.h"
#include "store/store.h"
#include "test_support.h"

using namespace torvik;

namespace {

const test::Rows kRows = {{u"gear", u"齿轮"},      {u"gear pump", u"齿轮泵"},
                          {u"bearing", u"轴承"},   {u"ball bearing", u"滚珠轴承"},
                          {u"worm gear", u"蜗轮"}, {u"Shaft", u"轴"},
                          {u"ge", u"二"},          {u"", u"空"}};
const std::u16string kKeywords[] = {u"gear", u"齿轮", u"轴承", u"g",     u"ar",
                                    u"e",    u"baering", u"齿论", u"窝轮"};

test::TempDir& Folder() {
    static test::TempDir folder;
    return folder;
}

void Exec(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    Require(sqlite3_open(database.c_str(), &db) == SQLITE_OK, "open for setup");
    Require(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, "setup SQL");
    sqlite3_close(db);
}

// A small honest dictionary with small pages, so that mutations land on data;
// its suggestion index knows how its Chinese terms read.
std::string Honest(const std::string& path, const test::Rows& rows) {
    test::MakeDictionary(path, rows, /*indexed=*/true);
    {
        Readings readings;
        readings.add(u"齿轮", "chi lun");
        readings.add(u"轴承", "zhou cheng");
        readings.add(u"蜗轮", "wo lun");
        readings.add(u"窝", "wo");
        readings.add(u"论", "lun");
        auto connection = Connection::Open(path, Connection::Mode::ReadWrite);
        Require(connection.hasValue() && connection->Execute("BEGIN").hasValue() &&
                    BuildSuggestionIndex(*connection, &readings).hasValue() &&
                    connection->Execute("COMMIT").hasValue(),
                "build the suggestion index");
    }
    Exec(path, "PRAGMA page_size=512; VACUUM");
    return test::ReadFile(path);
}

struct Blob {
    std::string table;
    std::int64_t key;
};

const char* BlobColumn(const std::string& table) {
    if (table == "main_blocks") return "rows";
    if (table == "main_bigrams") return "list";
    return "terms";
}

// The honest dictionary's blobs, for the blob mode.
const std::vector<Blob>& Blobs(Connection& connection) {
    static const std::vector<Blob> blobs = [&] {
        std::vector<Blob> all;
        for (const char* table : {"main_bigrams", "main_blocks", "main_terms", "main_homophones"}) {
            auto rows = Statement::Prepare(connection, std::string("SELECT rowid FROM ") + table);
            Require(rows.hasValue(), "list blobs");
            while (rows->step().value()) all.push_back({table, rows->integer(0)});
        }
        return all;
    }();
    return blobs;
}

class Texts : public RowSink {
  public:
    void row(std::int64_t, std::string_view searched, std::string_view other) override {
        rows.push_back(std::string(searched) + '\n' + std::string(other));
    }
    void clear() override { rows.clear(); }
    std::vector<std::string> rows;
};

// main's rows, each checked by the matching rule: the reference.
bool PlainScan(Connection& connection, bool chinese, const KeywordMatch& match,
               std::vector<std::string>& out) {
    auto rows = Statement::Prepare(connection, "SELECT en, cn FROM main");
    if (!rows) return false;
    for (;;) {
        auto stepped = rows->step();
        if (!stepped) return false;
        if (!*stepped) return true;
        const int searched = chinese ? 1 : 0;
        if (rows->isNull(searched) || !match.matches(rows->bytes(searched))) continue;
        out.push_back(std::string(rows->bytes(searched)) + '\n' +
                      std::string(rows->bytes(1 - searched)));
    }
}

std::vector<std::string> Dump(Connection& connection, const char* sql) {
    std::vector<std::string> rows;
    auto select = Statement::Prepare(connection, sql);
    if (!select) return {"<error>"};
    for (;;) {
        auto stepped = select->step();
        if (!stepped) return {"<error>"};
        if (!*stepped) return rows;
        rows.push_back(std::to_string(select->integer(0)) + ' ' +
                       std::to_string(select->integer(1)) + ' ' + std::string(select->blob(2)));
    }
}

// Whether the structures are exactly what an import makes from main's rows.
bool Faithful(const std::string& database) {
    const std::string rebuilt = database + ".rebuilt";
    std::filesystem::copy_file(database, rebuilt,
                               std::filesystem::copy_options::overwrite_existing);
    auto original = Connection::Open(database, Connection::Mode::ReadOnly);
    auto copy = Connection::Open(rebuilt, Connection::Mode::Private);
    if (!original || !copy) return false;
    if (!copy->Execute("BEGIN") || !UpdateSearchIndex(*copy, 0) || !copy->Execute("COMMIT"))
        return false;
    for (const char* sql : {"SELECT key, rows, list FROM main_bigrams ORDER BY key",
                            "SELECT last, 0, rows FROM main_blocks ORDER BY last"}) {
        const auto a = Dump(*original, sql);
        if (a.size() == 1 && a[0] == "<error>") return false;
        if (a != Dump(*copy, sql)) return false;
    }
    return true;
}

void LookUpAll(const std::string& database) {
    const bool faithful = Faithful(database);
    for (const std::u16string& keyword : kKeywords) {
        auto connection = OpenDictionary(database, std::chrono::seconds(20));
        if (!connection) return;  // refused, with a message
        const bool chinese = keyword.front() > u'~';
        const std::u16string masked = MaskText(keyword, ShiftAmount);
        Texts texts;
        SearchPath path = SearchPath::kPairIndex;
        auto found = FindRows(*connection, chinese ? "cn" : "en", masked, texts, &path);
        if (!found) continue;  // SQLite refused a damaged page: a clear error
        std::vector<std::string> expected;
        if (!PlainScan(*connection, chinese, KeywordMatch(masked), expected)) continue;
        if (faithful || path == SearchPath::kMain) {
            Require(texts.rows == expected, "the lookup differs from a plain scan of main");
        }
        auto suggested = Suggest(*connection, keyword);
        Require(!suggested || suggested->size() <= 5, "more suggestions than asked for");
    }
}

void WriteSeeds(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string file = Honest(Folder().file("seed.mdb"), kRows);
    test::WriteFile(folder + "/whole", file);
    test::Rows more = kRows;
    for (int i = 0; i < 40; ++i)
        more.push_back({u"gear ratio " + std::u16string(1, u'a' + i % 26), u"传动比"});
    test::WriteFile(folder + "/whole-more-blocks", Honest(Folder().file("seed2.mdb"), more));
    auto connection = Connection::Open(Folder().file("seed.mdb"), Connection::Mode::ReadOnly);
    Require(connection.hasValue(), "open seed");
    const auto& blobs = Blobs(*connection);
    // A few rows of the search tables, and every row of the suggestion index.
    for (std::size_t i = 0; i < blobs.size();
         i += blobs[i].table.starts_with("main_b") ? blobs.size() / 8 : 1) {
        auto read = Statement::Prepare(
            *connection,
            "SELECT " + std::string(BlobColumn(blobs[i].table)) + " FROM " +
                blobs[i].table + " WHERE rowid = " + std::to_string(blobs[i].key));
        Require(read.hasValue() && read->step().value(), "read seed blob");
        test::WriteFile(folder + "/blob-" + std::to_string(i),
                        std::string("\x01", 1) + static_cast<char>(i) + std::string(read->blob(0)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string honest = Honest(Folder().file("honest.mdb"), kRows);
    if (size < 2) return 0;
    const std::string database = Folder().file("fuzzed.mdb");
    std::filesystem::remove(database + ".rebuilt");
    if ((data[0] & 1) == 0) {
        test::WriteFile(database, std::string(reinterpret_cast<const char*>(data), size));
    } else {
        test::WriteFile(database, honest);
        auto connection = Connection::Open(database, Connection::Mode::Private);
        Require(connection.hasValue(), "open the honest copy");
        const auto& blobs = Blobs(*connection);
        const Blob& blob = blobs[data[1] % blobs.size()];
        auto put =
            Statement::Prepare(*connection, "UPDATE " + blob.table + " SET " +
                                                BlobColumn(blob.table) + " = ?1 WHERE rowid = ?2");
        Require(put.hasValue(), "prepare the blob");
        put->bindBlob(1, std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
        put->bind(2, blob.key);
        Require(put->run().hasValue(), "store the blob");
    }
    LookUpAll(database);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("TORVIK_FUZZ_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}
