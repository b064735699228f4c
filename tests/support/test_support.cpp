#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "codepage/masking.h"
#include "query/rank_order.h"
#include "search/dictionary_search.h"
#include "store/store.h"

namespace torvik::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvik-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void MakeAppFolder(const std::string& folder,
                   const std::vector<std::pair<std::u16string, std::u16string>>& rows,
                   bool indexed) {
    std::filesystem::create_directories(folder + "data");
    std::filesystem::create_directories(folder + "tmp");
    const std::string db = folder + "data/dict.mdb";
    ASSERT_TRUE(Connection::Create(db, "main"));
    auto connection = Connection::Open(db, Connection::Mode::ReadWrite);
    ASSERT_TRUE(connection);
    auto insert = PrepareRowInsert(*connection, "main");
    ASSERT_TRUE(insert);
    ASSERT_TRUE(connection->Execute("BEGIN"));
    for (const auto& [en, cn] : rows) {
        const std::u16string maskedEn = MaskText(en, ShiftAmount);
        const std::u16string maskedCn = MaskText(cn, ShiftAmount);
        insert->bindText(1, std::u16string_view(maskedEn));
        insert->bindText(2, std::u16string_view(maskedCn));
        ASSERT_TRUE(insert->run());
    }
    if (indexed) {
        ASSERT_TRUE(UpdateSearchIndex(*connection, 0));
    }
    ASSERT_TRUE(connection->Execute("COMMIT"));
}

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

}  // namespace torvik::test
