// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "codepage/cp936.h"
#include "codepage/masking.h"
#include "codepage/utf8.h"
#include "forgiving/suggestions.h"
#include "query/lookup.h"
#include "query/rank_order.h"
#include "search/dictionary_search.h"
#include "store/store.h"

namespace torvik::test {
namespace {

template <class Result>
void Require(const Result& result) {
    if (!result) throw std::runtime_error(result.error().message);
}

void MakeParentFolder(const std::string& path) {
    const std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
}

}  // namespace

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent) {
    std::string pattern = (std::filesystem::path(parent) / "torvik-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed under " + parent);
    m_path = pattern + "/";
}

TempDir::~TempDir() {
    if (m_path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

TempDir::TempDir(TempDir&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        TempDir gone(std::move(*this));
        m_path = std::exchange(other.m_path, {});
    }
    return *this;
}

void MakeDictionary(const std::string& path, const Rows& rows, bool indexed) {
    MakeParentFolder(path);
    std::filesystem::remove(path);
    Require(Connection::Create(path, "main"));
    auto connection = Connection::Open(path, Connection::Mode::ReadWrite);
    Require(connection);
    auto insert = PrepareRowInsert(*connection, "main");
    Require(insert);
    Require(connection->Execute("BEGIN"));
    for (const auto& [en, cn] : rows) {
        const std::u16string maskedEn = MaskText(en, ShiftAmount);
        const std::u16string maskedCn = MaskText(cn, ShiftAmount);
        insert->bindText(1, maskedEn);
        insert->bindText(2, maskedCn);
        Require(insert->run());
    }
    if (indexed) {
        Require(UpdateSearchIndex(*connection, 0));
        Require(BuildSuggestionIndex(*connection, nullptr));
    }
    Require(connection->Execute("COMMIT"));
}

void MakeAppFolder(const std::string& folder, const Rows& rows, bool indexed) {
    std::filesystem::create_directories(std::filesystem::path(folder) / "tmp");
    MakeDictionary((std::filesystem::path(folder) / "data" / "dict.mdb").string(), rows, indexed);
}

void RunSql(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + database);
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(text + " in " + sql);
}

Rows ReadRows(const std::string& database, std::string_view table) {
    auto connection = Connection::Open(database, Connection::Mode::ReadOnly);
    Require(connection);
    auto select = Statement::Prepare(*connection, "select en, cn from " + std::string(table));
    Require(select);
    Rows rows;
    for (auto row = select->step();; row = select->step()) {
        Require(row);
        if (!*row) break;
        rows.emplace_back(select->text16(0), select->text16(1));
    }
    return rows;
}

std::u16string HitText(const HitList& hits, std::size_t k) { return utf8::Decode(hits.utf8(k)); }

std::vector<std::size_t> RankOrder(const std::vector<double>& scores) {
    LookupArray<std::uint32_t> order;
    RankOrderInto(scores.data(), scores.size(), order);
    return std::vector<std::size_t>(order.begin(), order.end());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void WriteCp936(const std::string& path, std::u16string_view text) {
    auto bytes = cp936::Encode(text, false);
    Require(bytes);
    MakeParentFolder(path);
    WriteFile(path, *bytes);
}

}  // namespace torvik::test
