#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "expected.h"

struct sqlite3;
struct sqlite3_stmt;

namespace torvik {

class Connection;

/// One prepared SQL statement with integer and byte parameters and columns,
/// for the search structures' hot loops. Move-only; finalized when destroyed.
class Statement {
public:
    /// Prepares `sql` on the connection; the error names the database.
    static Expected<Statement> Prepare(Connection& connection, std::string_view sql);

    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    void bind(int index, std::int64_t value);
    /// Binds bytes as a blob; they must stay put until the statement is reset.
    void bindBlob(int index, std::string_view bytes);
    /// True on a row, false when done; an error names the database.
    Expected<bool> step();
    void reset();

    std::int64_t integer(int column) const;
    bool isNull(int column) const;
    /// A column as UTF-8 text (a number as its text), valid until the next
    /// step or reset.
    std::string_view bytes(int column) const;
    /// A blob column's bytes, valid until the next step or reset.
    std::string_view blob(int column) const;

private:
    Statement(sqlite3_stmt* stmt, std::string path) : m_stmt(stmt), m_path(std::move(path)) {}
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_path;
};

}  // namespace torvik
