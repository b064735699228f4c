#include "test_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "cp936.h"
#include "store.h"

namespace torvik::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvik-build-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void WriteCp936(const std::string& path, std::u16string_view text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto bytes = cp936::Encode(text, false);
    ASSERT_TRUE(bytes) << bytes.error().message;
    std::ofstream(path, std::ios::binary) << *bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::pair<std::u16string, std::u16string>> Rows(const std::string& database,
                                                            std::string_view table) {
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    auto connection = Connection::Open(ConnectionString(database), Connection::Mode::ReadOnly);
    if (!connection) {
        ADD_FAILURE() << connection.error().message;
        return rows;
    }
    auto set = connection->Query("select * from " + std::string(table));
    if (!set) {
        ADD_FAILURE() << set.error().message;
        return rows;
    }
    while (!set->Eof()) {
        rows.emplace_back(set->Field("en"), set->Field("cn"));
        if (!set->MoveNext()) break;
    }
    return rows;
}

}  // namespace torvik::test
