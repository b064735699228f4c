/*
 * Wraps one sqlite3_stmt and owns it: Prepare compiles SQL on a Connection and keeps that
 * database's path, so later errors can name the file. Bind, step, reset and the column readers
 * pass straight to the SQLite calls. The statement is finalized by the destructor, or when a
 * moved-in statement replaces it.
 */
#include "statement.h"

#include <sqlite3.h>

#include <utility>

#include "store.h"

namespace torvik {

Expected<Statement> Statement::Prepare(Connection& connection, std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // Passing the explicit length means sql need not be NUL-terminated.
    if (sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &stmt,
                           nullptr) != SQLITE_OK) {
        return Error{"词典数据库操作失败：" + connection.path() + "（" +
                     sqlite3_errmsg(connection.handle()) + "）"};
    }
    return Statement(stmt, connection.path());
}

Statement::Statement(Statement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)), m_path(std::move(other.m_path)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far is finalized before the other's is taken; the self-check keeps
        // a self-move from finalizing it.
        if (m_stmt) sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

Statement::~Statement() {
    if (m_stmt) sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }

void Statement::bindBlob(int index, std::string_view bytes) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying the bytes.
    sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

Expected<bool> Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Any code other than a row or done, such as busy or a constraint error, becomes an Error.
    return Error{"词典数据库操作失败：" + m_path + "（" +
                 sqlite3_errmsg(sqlite3_db_handle(m_stmt)) + "）"};
}

void Statement::reset() { sqlite3_reset(m_stmt); }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::string_view Statement::blob(int column) const {
    const void* data = sqlite3_column_blob(m_stmt, column);
    // SQLite gives null for a NULL value and for a zero-length blob; both read as an empty view.
    if (!data) return {};
    return std::string_view(static_cast<const char*>(data),
                            static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

std::string_view Statement::bytes(int column) const {
    // Text first: for a number this is its text, as the comparison always saw it.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!data) return {};
    // Asking for the byte count after the text gives the length of the converted UTF-8 form.
    return std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

}  // namespace torvik
