/*
 * Opens and creates the SQLite dictionary files named by connection strings made of kProvider,
 * "data source=" and a path. Connection owns the sqlite3 handle. Execute runs a statement and
 * discards its rows, Query returns a RowSet already on its first row, and AppendTo returns a
 * RowAppender that inserts en/cn pairs. Create makes a new file with one two-column table. Each
 * error carries the database path and SQLite's message, and each of the three classes releases its
 * handle in its destructor and on move-assignment.
 */
#include "store.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace torvik {
namespace {

constexpr std::string_view kDataSource = "data source=";

// Compares bytes through tolower, so only ASCII letters fold; an empty prefix always matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Equal length plus a full-length prefix match amounts to equality.
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Table names are spliced into SQL text, so only letters, digits and underscores are accepted, and
// never an empty name.
bool IsPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

}  // namespace

std::string ConnectionString(std::string_view path) {
    // DataSourceOf reverses this: ConnectionString("a.db") gives back "a.db".
    return std::string(kProvider) + std::string(kDataSource) + std::string(path);
}

Expected<std::string> DataSourceOf(std::string_view connectionString) {
    if (!StartsWithNoCase(connectionString, kProvider)) {
        return Error{"不支持的数据提供程序：" + std::string(connectionString)};
    }
    const std::string_view rest = connectionString.substr(kProvider.size());
    // Rejects a missing key and an empty path; everything after the key is taken as the path.
    if (!StartsWithNoCase(rest, kDataSource) || rest.size() == kDataSource.size()) {
        return Error{"连接字符串缺少数据源：" + std::string(connectionString)};
    }
    return std::string(rest.substr(kDataSource.size()));
}

Expected<Connection> Connection::Open(std::string_view connectionString, Mode mode) {
    auto path = DataSourceOf(connectionString);
    if (!path) return path.error();
    // Checked first so that a missing file gets its own message.
    if (!FileExists(*path)) return Error{"找不到词典数据库：" + *path};

    sqlite3* db = nullptr;
    // One connection per handler on one thread: no need for SQLite's own locking.
    const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path->c_str(), &db, flags, nullptr);
    // Wrapped before rc is checked, because SQLite can return a handle even on failure; the
    // destructor closes it, and errorFor reads its message.
    Connection connection(db, *path);
    if (rc != SQLITE_OK) return connection.errorFor("无法打开词典数据库");
    // Waits up to 2000 ms for a locked database instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    // Reading through the page cache costs more than mapping the file for a
    // scan that touches every page once.
    sqlite3_exec(db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    // A file that is not a database only shows on the first read.
    if (auto check = connection.Execute("SELECT count(*) FROM sqlite_master"); !check) {
        // Returning here destroys connection, which closes the handle.
        return check.error();
    }
    return connection;
}

Expected<void> Connection::Create(const std::string& path, std::string_view table) {
    // Validated before any file is made.
    if (!IsPlainName(table)) return Error{"无效的表名：" + std::string(table)};
    // O_EXCL claims the name atomically: an existing file is never touched, and
    // on failure we remove only what we made.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        // An existing file is reported apart from other open errors.
        if (errno == EEXIST) return Error{"数据库文件已存在，不会覆盖：" + path};
        return Error{"无法创建数据库：" + path + "（" + std::strerror(errno) + "）"};
    }
    ::close(fd);
    sqlite3* db = nullptr;
    // The file is empty here, and SQLite takes an empty file as a new database, so page_size can
    // still be set before the first table fixes it.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Expected<void> result;
    {
        // Scoped so that the handle is closed before a failed file is unlinked.
        Connection connection(db, path);
        if (rc != SQLITE_OK) {
            result = connection.errorFor("无法创建数据库");
        } else {
            // Large pages: a lookup that reads many rows makes one read per
            // 64 KB instead of one per 4 KB.
            result = connection.Execute("PRAGMA page_size=65536");
            const std::string ddl = "CREATE TABLE " + std::string(table) + " (en TEXT, cn TEXT)";
            if (result) result = connection.Execute(ddl);
        }
    }
    // Only a file made by this call reaches this point, and it is removed on any failure.
    if (!result) ::unlink(path.c_str());
    return result;
}

Connection::Connection(Connection&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        if (m_db) sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

Connection::~Connection() {
    if (m_db) sqlite3_close_v2(m_db);
}

Error Connection::errorFor(std::string_view what) const {
    // A null handle means SQLite could not allocate one.
    std::string detail = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    return Error{std::string(what) + "：" + m_path + "（" + detail + "）"};
}

Expected<void> Connection::Execute(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in sql is compiled; any text after it is ignored.
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        return errorFor("数据库操作失败");
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    // Finalized before rc is checked, so both paths free the statement; errorFor then reads the
    // connection's message.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return errorFor("数据库操作失败");
    return {};
}

Expected<RowSet> Connection::Query(std::string_view sql, const std::vector<std::u16string>& params) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        return errorFor("无法查询词典数据库");
    }
    // The RowSet owns stmt at once, so every return finalizes it.
    RowSet rows(stmt, m_path);
    for (std::size_t i = 0; i < params.size(); ++i) {
        // Parameters are bound without copying, as UTF-16 with byte lengths, so params must
        // outlive the returned RowSet.
        sqlite3_bind_text16(stmt, static_cast<int>(i + 1), params[i].data(),
                            static_cast<int>(params[i].size() * sizeof(char16_t)), SQLITE_STATIC);
    }
    // Positioned on the first row, so the caller reads it or sees the end straight away.
    if (auto first = rows.MoveNext(); !first) return first.error();
    return rows;
}

Expected<RowAppender> Connection::AppendTo(std::string_view table) {
    if (!IsPlainName(table)) return Error{"无效的表名：" + std::string(table)};
    const std::string sql = "INSERT INTO " + std::string(table) + " (en, cn) VALUES (?1, ?2)";
    sqlite3_stmt* stmt = nullptr;
    // A length of -1 makes SQLite read up to the NUL.
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        return errorFor("无法写入数据库表 " + std::string(table));
    }
    return RowAppender(stmt, m_path);
}

RowSet::RowSet(RowSet&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_path(std::move(other.m_path)),
      m_eof(other.m_eof) {}

RowSet& RowSet::operator=(RowSet&& other) noexcept {
    if (this != &other) {
        if (m_stmt) sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_path = std::move(other.m_path);
        m_eof = other.m_eof;
    }
    return *this;
}

RowSet::~RowSet() {
    if (m_stmt) sqlite3_finalize(m_stmt);
}

// A linear, case-insensitive search; -1 for an unknown name, which Field turns into empty text and
// IntField into 0.
int RowSet::ColumnIndex(std::string_view name) const {
    const int columns = sqlite3_column_count(m_stmt);
    for (int i = 0; i < columns; ++i) {
        if (EqualsNoCase(sqlite3_column_name(m_stmt, i), name)) {
            return i;
        }
    }
    return -1;
}

// Empty for the end of rows, an unknown column or a NULL value, so an empty field and NULL look
// alike. The byte count is halved for char16_t units.
std::u16string RowSet::Field(int index) const {
    if (m_eof || index < 0) return {};
    const void* text = sqlite3_column_text16(m_stmt, index);
    if (!text) return {};
    const int bytes = sqlite3_column_bytes16(m_stmt, index);
    return std::u16string(static_cast<const char16_t*>(text), bytes / sizeof(char16_t));
}

std::int64_t RowSet::IntField(int index) const {
    return m_eof || index < 0 ? 0 : sqlite3_column_int64(m_stmt, index);
}

std::u16string RowSet::Field(std::string_view name) const { return Field(ColumnIndex(name)); }

Expected<void> RowSet::MoveNext() {
    // A moved-from RowSet reports success and leaves m_eof unchanged.
    if (!m_stmt) return {};
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_eof = false;
        return {};
    }
    // An error also marks the end, so fields read afterwards are empty.
    m_eof = true;
    if (rc == SQLITE_DONE) return {};
    sqlite3* db = sqlite3_db_handle(m_stmt);
    return Error{"读取词典数据库失败：" + m_path + "（" + sqlite3_errmsg(db) + "）"};
}

RowAppender::RowAppender(RowAppender&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_path(std::move(other.m_path)),
      m_en(std::move(other.m_en)),
      m_cn(std::move(other.m_cn)) {}

RowAppender& RowAppender::operator=(RowAppender&& other) noexcept {
    if (this != &other) {
        if (m_stmt) sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_path = std::move(other.m_path);
        m_en = std::move(other.m_en);
        m_cn = std::move(other.m_cn);
    }
    return *this;
}

RowAppender::~RowAppender() {
    if (m_stmt) sqlite3_finalize(m_stmt);
}

void RowAppender::AddNew() {
    // A field left unset binds an empty, non-null buffer and is inserted as empty text.
    m_en.clear();
    m_cn.clear();
}

// Names match case-insensitively; names other than en and cn are ignored.
void RowAppender::SetField(std::string_view name, std::u16string_view value) {
    if (EqualsNoCase(name, "en")) m_en.assign(value);
    if (EqualsNoCase(name, "cn")) m_cn.assign(value);
}

Expected<void> RowAppender::Update() {
    // Reset before binding, since a stepped statement must be reset before it can be rebound; the
    // bound strings stay put until the next AddNew or SetField.
    sqlite3_reset(m_stmt);
    sqlite3_bind_text16(m_stmt, 1, m_en.data(), static_cast<int>(m_en.size() * 2), SQLITE_STATIC);
    sqlite3_bind_text16(m_stmt, 2, m_cn.data(), static_cast<int>(m_cn.size() * 2), SQLITE_STATIC);
    const int rc = sqlite3_step(m_stmt);
    // Reset again so the statement ends each row ready for the next Update.
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE) {
        return Error{"写入数据库失败：" + m_path + "（" +
                     sqlite3_errmsg(sqlite3_db_handle(m_stmt)) + "）"};
    }
    return {};
}

}  // namespace torvik
