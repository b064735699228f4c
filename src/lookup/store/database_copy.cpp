// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/database_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "base/safe_file.h"

namespace torvik {
namespace {

// Two stat results name the same file exactly when both device and inode match. A rename over the
// path gives it a new inode, so a mismatch shows the file was replaced.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Copies left by killed writers: "<name>.import-*" that no live writer holds
// locked. Each is checked to be still the file we locked before it goes.
void RemoveStrayCopies(const std::string& path) {
    // Example: "/data/dict.db" gives folder "/data/" and prefix "dict.db.import-". A bare
    // "dict.db" gives folder "." and the same prefix.
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".import-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        // O_NOFOLLOW refuses a link planted under a stray name. O_NONBLOCK keeps a pipe from
        // blocking the open.
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, now{};
        // The order matters. The non-blocking exclusive lock only succeeds when no live writer
        // holds that copy. The name is then checked again after locking, so the unlink removes the
        // very inode that was locked. If any check fails, the entry is left alone.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(held, now)) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

Expected<DatabaseCopy> DatabaseCopy::Begin(const std::string& requested, std::string_view table) {
    // These file checks run first so a missing, unreadable or non-regular file gets its own
    // specific error.
    if (auto file = CheckDatabaseFile(requested); !file) return file.error();
    DatabaseCopy copy;
    // The copy replaces the file itself, so a link is followed to that file.
    if (char* resolved = ::realpath(requested.c_str(), nullptr)) {
        copy.m_path = resolved;
        std::free(resolved);
    } else {
        copy.m_path = requested;
    }
    const std::string& path = copy.m_path;

    // Writers take an exclusive lock on the file they copy. A writer that
    // waited for a file that has been replaced since locks the new one.
    for (int attempt = 0;; ++attempt) {
        copy.m_lockFd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (copy.m_lockFd < 0) {
            return Error{"无法打开词典数据库：" + path + "（" + DescribeErrno(errno) + "）"};
        }
        // With LOCK_NB a second writer gets EWOULDBLOCK at once instead of waiting.
        if (::flock(copy.m_lockFd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                return Error{"另一个导入正在写入词典数据库：" + path + "（请等它结束后再试）"};
            }
            return Error{"无法锁定词典数据库：" + path + "（" + DescribeErrno(errno) + "）"};
        }
        struct stat now {};
        if (::fstat(copy.m_lockFd, &copy.m_original) != 0) {
            return Error{"无法读取词典数据库：" + path + "（" + DescribeErrno(errno) + "）"};
        }
        if (!S_ISREG(copy.m_original.st_mode)) {
            return Error{"词典数据库不是普通文件（是" +
                         std::string(FileKindName(copy.m_original.st_mode)) + "）：" + path};
        }
        if (::stat(path.c_str(), &now) == 0 && SameFile(now, copy.m_original)) break;
        ::close(std::exchange(copy.m_lockFd, -1));
        // attempt counts from 0, so this gives up after the eleventh mismatch.
        if (attempt == 10) return Error{"词典数据库正被反复替换，无法导入：" + path};
    }

    // Read as readers read it: the original is never written in place, so
    // nothing beside it (a journal, a planted link) is looked at.
    auto source = Connection::Open(path, Connection::Mode::ReadOnly);
    if (!source) return source.error();
    if (auto checked = CheckDictionaryTable(*source, table); !checked) return checked.error();

    // This runs while the original's lock is held and before this writer makes its own copy, so
    // that copy is never examined.
    RemoveStrayCopies(path);
    auto fd = CreateFreshFile(path + ".import-", 0600, copy.m_temporary);
    if (!fd) {
        return Error{"无法在词典数据库旁边建立导入副本：" + path + "（" + fd.error().message +
                     "）"};
    }
    copy.m_copyFd = *fd;
    ::flock(copy.m_copyFd, LOCK_EX | LOCK_NB);

    auto target = Connection::Open(copy.m_temporary, Connection::Mode::Private);
    if (!target) return target.error();
    copy.m_copy.emplace(std::move(*target));
    sqlite3_backup* backup =
        sqlite3_backup_init(copy.m_copy->handle(), "main", source->handle(), "main");
    if (!backup) return copy.m_copy->errorFor("无法复制词典数据库");
    sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK) {
        return copy.m_copy->errorFor("无法复制词典数据库");
    }
    return copy;
}

// The moved-from object is left with no descriptors, no temporary name and no connection, so its
// destructor's Discard does nothing.
DatabaseCopy::DatabaseCopy(DatabaseCopy&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_temporary(std::move(other.m_temporary)),
      m_lockFd(std::exchange(other.m_lockFd, -1)),
      m_copyFd(std::exchange(other.m_copyFd, -1)),
      m_original(other.m_original),
      m_copy(std::move(other.m_copy)) {
    other.m_copy.reset();
    other.m_temporary.clear();
}

DatabaseCopy::~DatabaseCopy() { Discard(); }

// The connection closes before its file descriptor. The original's lock is released last, so no
// other writer can begin until the copy is gone.
void DatabaseCopy::Discard() {
    m_copy.reset();
    if (m_copyFd >= 0) ::close(std::exchange(m_copyFd, -1));
    if (!m_temporary.empty()) ::unlink(std::exchange(m_temporary, {}).c_str());
    if (m_lockFd >= 0) ::close(std::exchange(m_lockFd, -1));
}

Expected<void> DatabaseCopy::Commit() {
    auto fail = [this](const std::string& reason) {
        Error error{"无法更新词典数据库：" + m_path + "（" + reason + "）"};
        Discard();
        return error;
    };
    // Closing the connection first puts all of SQLite's writes into the file before fsync. Every
    // failure discards the copy and leaves the original untouched.
    if (auto closed = m_copy->Close(); !closed) {
        Error error = closed.error();
        Discard();
        return error;
    }
    m_copy.reset();
    // Readers of the original may be other users: the copy takes its modes.
    ::fchmod(m_copyFd, m_original.st_mode & 07777);
    // Only root can give the file another owner. Other users' copies keep their own ownership.
    if (::geteuid() == 0 && ::fchown(m_copyFd, m_original.st_uid, m_original.st_gid) != 0) {
        return fail(DescribeErrno(errno));
    }
    if (::fsync(m_copyFd) != 0) return fail(DescribeErrno(errno));
    struct stat now {};
    // This is the last check before rename. If the path no longer names the locked inode, renaming
    // would overwrite someone else's replacement.
    if (::stat(m_path.c_str(), &now) != 0 || !SameFile(now, m_original)) {
        return fail("导入期间它被别的程序替换了");
    }
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) return fail(DescribeErrno(errno));
    // Clearing the name stops Discard from unlinking it, since it is now the real database.
    m_temporary.clear();
    // Syncing the folder makes the rename itself durable.
    SyncFolderOf(m_path);
    Discard();
    return {};
}

}  // namespace torvik
