#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expected.h"

struct sqlite3;
struct sqlite3_stmt;

namespace torvik {

/// The provider part of every connection string; the dictionary files are
/// SQLite databases that keep the names they had under the old provider.
inline constexpr std::string_view kProvider = "provider=Microsoft.Jet.oledb.4.0;";

/// "provider=Microsoft.Jet.oledb.4.0;data source=" + path.
std::string ConnectionString(std::string_view path);

/// The path inside a connection string, or an error when the string names
/// another provider or has no "data source=".
Expected<std::string> DataSourceOf(std::string_view connectionString);

/// One row of table `main`: both columns masked.
struct DictionaryRow {
    std::u16string en;
    std::u16string cn;
};

class RowSet;
class RowAppender;

/// An open database file. Move-only; closing happens when it is destroyed.
class Connection {
public:
    enum class Mode { ReadOnly, ReadWrite };

    /// Opens an existing file named by a connection string; never creates one.
    /// Errors name the path.
    static Expected<Connection> Open(std::string_view connectionString, Mode mode);

    /// Creates a new database file holding an empty table `table` with the text
    /// columns `en` and `cn`. Refuses to touch an existing file.
    static Expected<void> Create(const std::string& path, std::string_view table);

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    /// Runs `sql` with the given text parameters bound to ?1, ?2, ...
    Expected<RowSet> Query(std::string_view sql, const std::vector<std::u16string>& params = {});

    /// Starts adding rows to `table` (which must exist).
    Expected<RowAppender> AppendTo(std::string_view table);

    /// Runs SQL that returns no rows (BEGIN, COMMIT, ROLLBACK, DDL).
    Expected<void> Execute(std::string_view sql);

    const std::string& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

private:
    Connection(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {}
    Error errorFor(std::string_view what) const;

    sqlite3* m_db = nullptr;
    std::string m_path;
};

/// The rows of one query, read front to back.
class RowSet {
public:
    RowSet(RowSet&&) noexcept;
    RowSet& operator=(RowSet&&) noexcept;
    ~RowSet();

    bool Eof() const { return m_eof; }
    /// The current row's value of column `name` as text; a NULL reads as "".
    std::u16string Field(std::string_view name) const;
    /// Column by index, for hot loops.
    std::u16string Field(int index) const;
    int ColumnIndex(std::string_view name) const;
    /// Column by index as an integer.
    std::int64_t IntField(int index) const;
    /// Moves to the next row; an error when the store fails mid-read.
    Expected<void> MoveNext();

private:
    friend class Connection;
    RowSet(sqlite3_stmt* stmt, std::string path) : m_stmt(stmt), m_path(std::move(path)) {}
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_path;
    bool m_eof = true;
};

/// Adds rows to one table: AddNew, set fields, Update.
class RowAppender {
public:
    RowAppender(RowAppender&&) noexcept;
    RowAppender& operator=(RowAppender&&) noexcept;
    ~RowAppender();

    void AddNew();
    void SetField(std::string_view name, std::u16string_view value);
    Expected<void> Update();

private:
    friend class Connection;
    RowAppender(sqlite3_stmt* stmt, std::string path) : m_stmt(stmt), m_path(std::move(path)) {}
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_path;
    std::u16string m_en;
    std::u16string m_cn;
};

}  // namespace torvik
