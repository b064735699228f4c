// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/expected.h"

struct sqlite3;
struct sqlite3_stmt;

namespace torvik {

class Connection;
class Statement;

/// Checks that `table` of an open database is a table (not a view or a virtual
/// table) with the columns `en` and `cn`; the error names the file.
Expected<void> CheckDictionaryTable(Connection& connection, std::string_view table);

/// Checks that `path` names a regular file this process may read; the error
/// says which of missing, no permission or not a regular file it is.
Expected<void> CheckDatabaseFile(const std::string& path);

/// Opens a dictionary for reading (Mode::ReadOnly), gives it `budget` (see
/// Connection::limitTime) and checks its table main.
Expected<Connection> OpenDictionary(const std::string& path, std::chrono::milliseconds budget);

/// The longest text, blob or row any connection reads or writes. The largest
/// real ones in the 209k-row default dictionary: a pair list of 60 KB, a block
/// of 4 KB, a row of 400 bytes; 16 MiB leaves room for dictionaries a hundred
/// times larger. A file that claims more is refused as too big instead of
/// filling the memory.
inline constexpr int kLengthLimit = 16 << 20;

/// An open database file. Move-only; closing happens when it is destroyed.
class Connection {
  public:
    enum class Mode {
        /// Readers: the file is taken as unchanging (writers replace it whole,
        /// never in place), so a reader takes no lock, waits for none and
        /// ignores any journal beside it.
        ReadOnly,
        ReadWrite,
        /// A file no one else opens yet (a writer's fresh copy): no journal,
        /// no syncs, an exclusive lock; the writer syncs it once at the end.
        Private,
    };

    /// Opens an existing regular file; never creates one. Errors name the path
    /// and say why: missing, no permission, not a regular file, locked, not a
    /// database. The file's own SQL never runs: its views are refused, its
    /// triggers never fire, its schema is not trusted (SQLite's defensive
    /// mode), and no value may exceed kLengthLimit.
    static Expected<Connection> Open(const std::string& path, Mode mode);

    /// Creates a new database file holding an empty table `table` with the text
    /// columns `en` and `cn`. Refuses to touch an existing file; the file
    /// appears whole or not at all.
    static Expected<void> Create(const std::string& path, std::string_view table);

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    /// From now on, any statement still running `budget` from now stops and
    /// fails with a message saying the lookup took too long.
    void limitTime(std::chrono::milliseconds budget);
    /// The time limitTime gave starts again from now (for the next of many
    /// lookups in one connection); nothing without one.
    void restartTime() {
        if (m_budget) m_budget->deadline = std::chrono::steady_clock::now() + m_budget->length;
    }

    /// Runs SQL that returns no rows (BEGIN, COMMIT, ROLLBACK, DDL).
    Expected<void> Execute(std::string_view sql);

    /// Closes the file now; an error when the store cannot finish it.
    Expected<void> Close();

    const std::string& path() const { return m_path; }
    /// The time limitTime gave, negative for none.
    std::chrono::milliseconds budget() const {
        return m_budget ? m_budget->length : std::chrono::milliseconds(-1);
    }
    sqlite3* handle() const { return m_db; }

    /// "what：path（reason）" for the connection's last failure.
    Error errorFor(std::string_view what) const;

  private:
    Connection(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {}

    struct Budget {
        std::chrono::steady_clock::time_point deadline;
        std::chrono::milliseconds length;
    };

    sqlite3* m_db = nullptr;
    std::string m_path;
    std::unique_ptr<Budget> m_budget;  // where SQLite's progress handler finds it
};

/// One prepared SQL statement: parameters bound by number (?1, ?2, ...),
/// columns read by index. Move-only; finalized when destroyed.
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
    /// Binds UTF-8 text; it must stay put until the statement is reset.
    void bindText(int index, std::string_view utf8);
    /// Binds UTF-16 text, which the store turns into UTF-8 by its own rule
    /// (see stored_text.h); it must stay put until the statement is reset.
    void bindText(int index, std::u16string_view utf16);
    /// True on a row, false when done; an error names the database.
    Expected<bool> step();
    /// Runs a statement that returns no rows to its end and resets it.
    Expected<void> run();
    void reset();

    std::int64_t integer(int column) const;
    bool isNull(int column) const;
    /// A column as UTF-8 text (a number as its text), valid until the next
    /// step or reset.
    std::string_view bytes(int column) const;
    /// A blob column's bytes, valid until the next step or reset.
    std::string_view blob(int column) const;
    /// A column as UTF-16 text, as the store converts it; NULL reads as "".
    std::u16string text16(int column) const;

  private:
    Statement(sqlite3_stmt* stmt, std::string path, std::chrono::milliseconds budget)
        : m_stmt(stmt), m_path(std::move(path)), m_budget(budget) {}
    Error failure(std::string_view what) const;
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_path;
    std::chrono::milliseconds m_budget;  // the connection's time limit, negative for none
};

/// Drops whatever table, view, trigger or index holds one of `names` (any
/// case), as a rebuild of structures under those names needs: a file may
/// hold anything under them.
Expected<void> DropSchemaObjects(Connection& connection,
                                 std::initializer_list<std::string_view> names);

/// SQLite without its memory statistics, whose one lock every thread with a
/// connection of its own would otherwise wait on at each allocation (a batch
/// on two threads took twice the processor time for the same work). Only
/// before the process first uses SQLite; later it changes nothing.
void LeaveOutSqliteMemoryStatistics();

/// "INSERT INTO table (en, cn) VALUES (?1, ?2)" prepared, for adding rows;
/// `table` must be a plain name.
Expected<Statement> PrepareRowInsert(Connection& connection, std::string_view table);

}  // namespace torvik
