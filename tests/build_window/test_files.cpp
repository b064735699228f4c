/*
 * Helpers for the build window tests: a uniquely named temporary folder that removes itself,
 * writing text as code page 936 bytes, reading a file's raw bytes, and reading the (en, cn) rows
 * of a store table.
 */
#include "test_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "codepage/cp936.h"
#include "store/store.h"

namespace torvik::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvik-build-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in the buffer in place and creates the folder. On
    // failure the constructor throws, so no object exists without a folder.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Removal errors go into the error_code, so the destructor never throws.
    std::filesystem::remove_all(m_path, ignored);
}

void WriteCp936(const std::string& path, std::u16string_view text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // With false, Encode fails on a character that has no code instead of writing a reference, and
    // the assertion then returns before any file is written.
    auto bytes = cp936::Encode(text, false);
    ASSERT_TRUE(bytes) << bytes.error().message;
    std::ofstream(path, std::ios::binary) << *bytes;
}

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps the CRLF pairs exactly as stored.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::pair<std::u16string, std::u16string>> Rows(const std::string& database,
                                                            std::string_view table) {
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    auto connection = Connection::Open(database, Connection::Mode::ReadOnly);
    // Each failure is reported as a non-fatal test failure and returns the rows gathered so far,
    // so callers compare against an empty list instead of crashing.
    if (!connection) {
        ADD_FAILURE() << connection.error().message;
        return rows;
    }
    auto set = Statement::Prepare(*connection, "select en, cn from " + std::string(table));
    if (!set) {
        ADD_FAILURE() << set.error().message;
        return rows;
    }
    // Reading stops at the first step that errs or reports no further row. Columns 0 and 1 are en
    // and cn from the select.
    for (auto row = set->step(); row && *row; row = set->step()) {
        rows.emplace_back(set->text16(0), set->text16(1));
    }
    return rows;
}

}  // namespace torvik::test
