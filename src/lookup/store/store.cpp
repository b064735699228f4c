// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "base/safe_file.h"

namespace torvik {
namespace {

// Compares ASCII letters without case. Casting to unsigned char keeps tolower defined for bytes
// above 127. Example: "EN" matches prefix "en".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Equal sizes plus a full prefix match means the whole strings are equal.
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

}  // namespace

// The checks SQLite would not make, or would make with a vaguer word: a
// missing file or folder, no permission, and a pipe or device that an open
// could hang on.
Expected<void> CheckDatabaseFile(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file passes. A dangling link reports ENOENT.
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return Error{"找不到词典数据库：" + path};
        if (error == EACCES) {
            return Error{"没有权限访问词典数据库：" + path + "（无法进入它所在的文件夹）"};
        }
        return Error{"无法访问词典数据库：" + path + "（" + DescribeErrno(error) + "）"};
    }
    if (!S_ISREG(info.st_mode)) {
        return Error{"词典数据库不是普通文件（是" + std::string(FileKindName(info.st_mode)) +
                     "）：" + path};
    }
    // Opening for reading tests permission the way SQLite's own open would. O_NONBLOCK keeps it
    // from blocking, and the descriptor is closed at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES) return Error{"没有权限读取词典数据库：" + path};
        return Error{"无法打开词典数据库：" + path + "（" + DescribeErrno(error) + "）"};
    }
    ::close(fd);
    return {};
}

namespace {

// A URI that opens `path` as immutable: no locks taken or waited for, no
// journal looked at.
std::string ImmutableUri(const std::string& path) {
    std::string uri = !path.empty() && path[0] == '/' ? "file://" : "file:";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += ch;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri + "?immutable=1";
}

// The extended code is masked with 0xFF to its primary code. A negative budget means an interrupt
// with no time limit. A positive one is rounded up to whole seconds: 1500 ms gives (1500+999)/1000
// = 2. Codes not listed give an empty reason, so Describe shows only SQLite's message.
std::string ReasonFor(sqlite3* db, std::chrono::milliseconds budget) {
    const int code = sqlite3_extended_errcode(db);
    switch (code & 0xFF) {
        case SQLITE_INTERRUPT:
            if (budget.count() < 0) return "已中断";
            return "查询超过 " + std::to_string((budget.count() + 999) / 1000) +
                   " 秒仍未完成，已停止；词典文件可能已损坏或经过特意构造";
        case SQLITE_TOOBIG:
            return "数据过大，超过 " + std::to_string(kLengthLimit >> 20) + " MB 的上限";
        case SQLITE_NOMEM:
            return "内存不足";
        case SQLITE_FULL:
            return "磁盘已满";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "被其他程序锁定";
        case SQLITE_READONLY:
            return "只读，无法写入";
        case SQLITE_PERM:
            return "没有权限";
        case SQLITE_CORRUPT:
            return "文件已损坏";
        case SQLITE_NOTADB:
            return "不是数据库文件";
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            // For open and I/O failures the operating system's errno is more precise, so it is
            // used when SQLite recorded one.
            if (const int error = sqlite3_system_errno(db); error != 0) return DescribeErrno(error);
            return (code & 0xFF) == SQLITE_IOERR ? "读写出错" : "无法打开";
        default:
            return {};
    }
}

// "reason：SQLite's own words", or only the latter where we have no reason.
std::string Describe(sqlite3* db, std::chrono::milliseconds budget) {
    const std::string reason = ReasonFor(db, budget);
    const std::string detail = sqlite3_errmsg(db);
    return reason.empty() ? detail : reason + "：" + detail;
}

// Table names are spliced into SQL text rather than bound, so only letters, digits and underscores
// are accepted, and never an empty name.
bool IsPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

}  // namespace

Expected<Connection> Connection::Open(const std::string& path, Mode mode) {
    if (auto file = CheckDatabaseFile(path); !file) return file.error();

    sqlite3* db = nullptr;
    // One connection per handler on one thread: no need for SQLite's own locking.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    // Only ReadOnly goes through the immutable URI. Every other mode opens the plain path
    // read-write.
    if (mode == Mode::ReadOnly) {
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = ImmutableUri(path);
    } else {
        flags |= SQLITE_OPEN_READWRITE;
    }
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    // The connection is built even when opening failed. This lets errorFor read SQLite's message,
    // and lets the destructor close the handle SQLite returns on failure.
    Connection connection(db, path);
    if (rc != SQLITE_OK) return connection.errorFor("无法打开词典数据库");
    if (mode == Mode::ReadWrite) {
        // A read-write connection waits up to 2000 ms for a lock before reporting busy.
        sqlite3_busy_timeout(db, 2000);
    } else if (mode == Mode::Private) {
        // The private copy takes an exclusive lock and uses no journal and no sync. On failure it
        // is thrown away, and its callers fsync the file themselves.
        for (const char* pragma : {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=OFF",
                                   "PRAGMA synchronous=OFF"}) {
            if (auto set = connection.Execute(pragma); !set) return set.error();
        }
    }
    // A received file is data, never code: no view, trigger or schema
    // function of its own runs, and no value of it grows past the limit.
    // After the pragmas above: defensive mode refuses journal_mode=OFF.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    // kLengthLimit caps every string and blob, so a crafted row cannot grow past it.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLengthLimit);
    // A file that is not a database only shows on the first read.
    sqlite3_stmt* probe = nullptr;
    // Reading sqlite_master forces the header to be read. A file that is not a database therefore
    // fails here, not at the first real query.
    int step = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (step == SQLITE_OK) step = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (step != SQLITE_ROW) return connection.errorFor("无法读取词典数据库");
    return connection;
}

Expected<void> Connection::Create(const std::string& path, std::string_view table) {
    if (!IsPlainName(table)) return Error{"无效的表名：" + std::string(table)};
    struct stat existing {};
    // lstat counts even a dangling link as existing, so nothing at the path is ever replaced.
    if (::lstat(path.c_str(), &existing) == 0) {
        return Error{"数据库文件已存在，不会覆盖：" + path};
    }
    // Built under a fresh name, then moved to `path` only if that is still
    // free: an existing file is never touched, and a killed run leaves no
    // half-made database under the real name.
    std::string temporary;
    auto fd = CreateFreshFile(path + ".partial-", 0644, temporary);
    if (!fd) return Error{"无法创建数据库：" + path + "（" + fd.error().message + "）"};
    // The lambda gathers every outcome, so closing the descriptor and unlinking the temporary name
    // happen once for all paths.
    Expected<void> result = [&]() -> Expected<void> {
        auto connection = Open(temporary, Mode::Private);
        if (!connection) return connection.error();
        // Large pages: a lookup that reads many rows makes one read per 64 KB
        // instead of one per 4 KB.
        if (auto sized = connection->Execute("PRAGMA page_size=65536"); !sized) return sized;
        const std::string ddl = "CREATE TABLE " + std::string(table) + " (en TEXT, cn TEXT)";
        if (auto made = connection->Execute(ddl); !made) return made;
        // Closing first writes all pages to the file, so the fsync below covers the whole
        // database.
        if (auto closed = connection->Close(); !closed) return closed;
        if (::fsync(*fd) != 0)
            return Error{"无法创建数据库：" + path + "（" + DescribeErrno(errno) + "）"};
        // With RENAME_NOREPLACE the rename fails with EEXIST if something appeared at the path in
        // the meantime.
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) ==
            0) {
            return {};
        }
        int error = errno;
        // File systems without no-replace renames still have links, which
        // never replace either.
        if ((error == EINVAL || error == ENOSYS) && ::link(temporary.c_str(), path.c_str()) == 0) {
            return {};
        }
        // After a failed link, errno holds the link's error, which is reported instead of the
        // rename's.
        if (error == EINVAL || error == ENOSYS) error = errno;
        if (error == EEXIST) return Error{"数据库文件已存在，不会覆盖：" + path};
        return Error{"无法创建数据库：" + path + "（" + DescribeErrno(error) + "）"};
    }();
    ::close(*fd);
    ::unlink(temporary.c_str());
    if (result) SyncFolderOf(path);
    return result;
}

Connection::Connection(Connection&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)),
      m_path(std::move(other.m_path)),
      m_budget(std::move(other.m_budget)) {}

// The current handle is closed before the other's is taken, so none is left open.
Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        if (m_db) sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
        m_budget = std::move(other.m_budget);
    }
    return *this;
}

// The budget is owned through unique_ptr, so its address stays fixed when the Connection moves.
// That matters because the progress handler holds the pointer.
void Connection::limitTime(std::chrono::milliseconds budget) {
    if (!m_db) return;
    m_budget = std::make_unique<Budget>(Budget{std::chrono::steady_clock::now() + budget, budget});
    // Every thousand steps of SQLite's machine: a few microseconds apart,
    // the clock read costs nothing measurable.
    sqlite3_progress_handler(
        m_db, 1000,
        [](void* budget) -> int {
            // A nonzero return makes SQLite abort the running statement with SQLITE_INTERRUPT,
            // which ReasonFor reports as the timeout message.
            return std::chrono::steady_clock::now() > static_cast<Budget*>(budget)->deadline;
        },
        m_budget.get());
}

Connection::~Connection() {
    if (m_db) sqlite3_close_v2(m_db);
}

Error Connection::errorFor(std::string_view what) const {
    // A null handle here means the open could not even allocate a connection, so it is reported as
    // out of memory.
    if (!m_db) return Error{std::string(what) + "：" + m_path + "（内存不足）"};
    return Error{std::string(what) + "：" + m_path + "（" + Describe(m_db, budget()) + "）"};
}

Expected<void> Connection::Close() {
    if (!m_db) return {};
    // sqlite3_close fails while statements are still unfinalized. sqlite3_close_v2 then defers the
    // close until they end, and this object forgets the handle either way.
    if (sqlite3_close(m_db) != SQLITE_OK) {
        Error error = errorFor("无法关闭数据库");
        sqlite3_close_v2(std::exchange(m_db, nullptr));
        return error;
    }
    m_db = nullptr;
    return {};
}

Expected<void> CheckDictionaryTable(Connection& connection, std::string_view table) {
    const std::string name(table);
    const std::string& path = connection.path();
    auto found = Statement::Prepare(
        connection, "select type, rootpage from sqlite_master where name = ?1 collate nocase");
    if (!found) return found.error();
    found->bindText(1, name);
    auto row = found->step();
    if (!row) return row.error();
    if (!*row) return Error{"词典数据库中没有表 " + name + "：" + path};
    const std::string type(found->bytes(0));
    if (type != "table") {
        const std::string kind = type == "view" ? "视图" : type == "index" ? "索引" : type;
        return Error{"词典数据库中的 " + name + " 不是数据表（而是" + kind + "）：" + path};
    }
    // A virtual table has no pages of its own; its module decides what it reads.
    if (found->integer(1) == 0) {
        return Error{"词典数据库中的 " + name + " 是虚拟表，不是普通数据表：" + path};
    }
    auto columns = Statement::Prepare(connection, "select name from pragma_table_info(?1)");
    if (!columns) return columns.error();
    columns->bindText(1, name);
    bool hasEn = false, hasCn = false;
    for (;;) {
        auto next = columns->step();
        if (!next) return next.error();
        if (!*next) break;
        const std::string_view column = columns->bytes(0);
        hasEn = hasEn || EqualsNoCase(column, "en");
        hasCn = hasCn || EqualsNoCase(column, "cn");
    }
    if (!hasEn || !hasCn) {
        // If both columns are missing, "en" is the one named. Example: a table with only cn gives
        // hasEn false, so the message names en.
        return Error{"词典数据库的表 " + name + " 缺少列 " + (hasEn ? "cn" : "en") + "：" + path};
    }
    return {};
}

Expected<Connection> OpenDictionary(const std::string& path, std::chrono::milliseconds budget) {
    auto connection = Connection::Open(path, Connection::Mode::ReadOnly);
    if (!connection) return connection.error();
    // The time limit is set before the table check, so the check's own queries are bounded as
    // well.
    connection->limitTime(budget);
    if (auto checked = CheckDictionaryTable(*connection, "main"); !checked) return checked.error();
    return connection;
}

Expected<void> Connection::Execute(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in sql is compiled. The explicit size means the view need not end
    // in a null byte.
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        return errorFor("数据库操作失败");
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return errorFor("数据库操作失败");
    return {};
}

Expected<void> DropSchemaObjects(Connection& connection,
                                 std::initializer_list<std::string_view> names) {
    std::string sql =
        "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view', 'trigger', 'index') "
        "AND name COLLATE NOCASE IN (";
    // One placeholder per name. Example: two names give "IN (?, ?)".
    for (std::size_t k = 0; k < names.size(); ++k) sql += k ? ", ?" : "?";
    sql += ")";
    std::vector<std::string> drops;
    {
        auto objects = Statement::Prepare(connection, sql);
        if (!objects) return objects.error();
        int index = 1;
        for (std::string_view name : names) objects->bindText(index++, name);
        for (;;) {
            auto stepped = objects->step();
            if (!stepped) return stepped.error();
            if (!*stepped) break;
            std::string quoted;
            // Doubling each '"' keeps the name a single quoted identifier. Example: a"b becomes
            // "a""b".
            for (char c : objects->bytes(1)) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            drops.push_back("DROP " + std::string(objects->bytes(0)) + " \"" + quoted + "\"");
        }
    }  // the statement ends before the schema changes
    for (const std::string& drop : drops) {
        if (auto dropped = connection.Execute(drop); !dropped) return dropped;
    }
    return {};
}

// sqlite3_config only takes effect before SQLite is initialized, so this must run before any
// connection opens.
void LeaveOutSqliteMemoryStatistics() { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); }

// The table name is checked here because it is spliced into the INSERT text.
Expected<Statement> PrepareRowInsert(Connection& connection, std::string_view table) {
    if (!IsPlainName(table)) return Error{"无效的表名：" + std::string(table)};
    return Statement::Prepare(connection,
                              "INSERT INTO " + std::string(table) + " (en, cn) VALUES (?1, ?2)");
}

Expected<Statement> Statement::Prepare(Connection& connection, std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &stmt,
                           nullptr) != SQLITE_OK) {
        return connection.errorFor("词典数据库操作失败");
    }
    // The statement keeps the path and budget so its errors read like the connection's.
    return Statement(stmt, connection.path(), connection.budget());
}

Statement::Statement(Statement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_path(std::move(other.m_path)),
      m_budget(other.m_budget) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (m_stmt) sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_path = std::move(other.m_path);
        m_budget = other.m_budget;
    }
    return *this;
}

Statement::~Statement() {
    if (m_stmt) sqlite3_finalize(m_stmt);
}

Error Statement::failure(std::string_view what) const {
    return Error{std::string(what) + "：" + m_path + "（" +
                 Describe(sqlite3_db_handle(m_stmt), m_budget) + "）"};
}

void Statement::bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }

void Statement::bindBlob(int index, std::string_view bytes) {
    // With SQLITE_STATIC SQLite does not copy the bytes. The caller's buffer must stay alive until
    // the statement is reset or rebound.
    sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

void Statement::bindText(int index, std::string_view utf8) {
    sqlite3_bind_text(m_stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_STATIC);
}

void Statement::bindText(int index, std::u16string_view utf16) {
    // sqlite3_bind_text16 takes its length in bytes, so the char16_t count is doubled.
    sqlite3_bind_text16(m_stmt, index, utf16.data(),
                        static_cast<int>(utf16.size() * sizeof(char16_t)), SQLITE_STATIC);
}

Expected<bool> Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    // Returns true for a row, false when done, and an error otherwise.
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return failure("词典数据库操作失败");
}

Expected<void> Statement::run() {
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    Expected<void> result;
    // The error is built before the reset, so it keeps this failure's message. The reset then lets
    // the statement be bound and run again.
    if (rc != SQLITE_DONE) result = failure("写入数据库失败");
    sqlite3_reset(m_stmt);
    return result;
}

void Statement::reset() { sqlite3_reset(m_stmt); }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::string_view Statement::blob(int column) const {
    const void* data = sqlite3_column_blob(m_stmt, column);
    // SQLite returns a null pointer for NULL and for an empty blob, and both become an empty view.
    // The view is valid only until the next step or reset.
    if (!data) return {};
    return std::string_view(static_cast<const char*>(data),
                            static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

std::string_view Statement::bytes(int column) const {
    // Text first: for a number this is its text, as the comparison always saw it.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!data) return {};
    return std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

std::u16string Statement::text16(int column) const {
    const void* text = sqlite3_column_text16(m_stmt, column);
    if (!text) return {};
    // Asking for the UTF-16 byte count after text16 gives the converted length. Halving it gives
    // code units: 6 bytes make 3 char16_t.
    const int bytes = sqlite3_column_bytes16(m_stmt, column);
    return std::u16string(static_cast<const char16_t*>(text), bytes / sizeof(char16_t));
}

}  // namespace torvik
