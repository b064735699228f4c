// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/safe_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>

namespace torvik {
namespace {

// Eight characters from a 62-character alphabet; names need not be unique by chance alone, because
// callers open with O_EXCL and retry on a collision.
std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[8];
    // A short or failed read falls back to a seed mixed from the pid, the time and a stack
    // address.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet: the clock and pid still differ between runs, and
        // O_EXCL refuses a name that is taken.
        std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
                             static_cast<std::uint64_t>(::time(nullptr)) ^
                             reinterpret_cast<std::uintptr_t>(&seed);
        std::memcpy(bytes, &seed, sizeof bytes);
    }
    std::string suffix;
    // sizeof kLetters - 1 leaves out the terminating NUL, so each byte picks one of the 62
    // letters.
    for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
    return suffix;
}

// Examples: "name" gives ".", "/name" gives "/", "a/b/c" gives "a/b".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// Common errors get short Chinese phrases that match the other messages; any other error falls
// back to strerror's text.
std::string DescribeErrno(int error) {
    switch (error) {
        case ENOSPC:
            return "磁盘已满";
        case EDQUOT:
            return "超出磁盘配额";
        case EACCES:
        case EPERM:
            return "没有权限";
        case EROFS:
            return "文件系统只读";
        case ENOENT:
            return "不存在";
        case ENOTDIR:
            return "路径中有一段不是文件夹";
        case EISDIR:
            return "是一个文件夹";
        case ENOMEM:
            return "内存不足";
        case EIO:
            return "读写出错";
        case ELOOP:
            return "是符号链接，不会跟随";
        case EEXIST:
            return "已存在";
        // On Linux EWOULDBLOCK equals EAGAIN, so an EAGAIN error also reads as locked.
        case EWOULDBLOCK:
            return "被其他进程锁定";
        default:
            return std::strerror(error);
    }
}

// Names the kind of a file for messages; anything not matched, regular files included, falls to
// the last, generic name.
std::string_view FileKindName(mode_t mode) {
    if (S_ISDIR(mode)) return "文件夹";
    if (S_ISFIFO(mode)) return "命名管道";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "设备";
    if (S_ISSOCK(mode)) return "套接字";
    if (S_ISLNK(mode)) return "符号链接";
    return "非普通文件";
}

// Keeps writing until every byte is out, because write may take only part. A signal interrupt
// retries; any other error stops with its description, leaving part of the bytes already written.
Expected<void> WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error{DescribeErrno(errno)};
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Expected<int> CreateFreshFileAt(int folder, const std::string& prefix, mode_t mode,
                                std::string& name) {
    // Up to 100 names are tried; only EEXIST moves on to the next name, and any other open error
    // is returned at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + RandomSuffix();
        // O_CREAT with O_EXCL fails on any name that exists, a link included, so the descriptor
        // returned is always for a file this call created.
        const int fd = ::openat(folder, name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return Error{DescribeErrno(errno)};
    }
    // After 100 collisions the failure reads as "already exists".
    return Error{DescribeErrno(EEXIST)};
}

Expected<int> CreateFreshFile(const std::string& prefix, mode_t mode, std::string& path) {
    return CreateFreshFileAt(AT_FDCWD, prefix, mode, path);
}

// Walks the path one component at a time, starting from "/" or the working folder, opening each
// component relative to the last with O_NOFOLLOW. Empty components and "." are skipped, so an
// empty path returns the starting folder itself.
Expected<int> OpenFolderNoLinks(const std::string& path) {
    int at =
        ::open(!path.empty() && path[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return Error{DescribeErrno(errno)};
    for (std::size_t begin = 0; begin < path.size();) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(begin, end - begin);
        begin = end + 1;
        if (part.empty() || part == ".") continue;
        const int next =
            ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // errno is saved before fstatat and close can change it.
        const int error = errno;
        // A link opened so fails as "not a folder" (or as a loop): say which.
        struct stat info {};
        // Only a failed open is checked for being a link, to tell that case apart from other
        // errors.
        const bool link = next < 0 &&
                          ::fstatat(at, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(info.st_mode);
        ::close(at);
        // The message names the path up to and including the link, e.g. "a/b" when b is a link in
        // "a/b/c".
        if (link) return Error{path.substr(0, end) + " 是符号链接，不会跟随"};
        if (next < 0) return Error{DescribeErrno(error)};
        at = next;
    }
    return at;
}

// Flushes the folder holding `path` so a rename in it is made durable; a folder that cannot be
// opened is skipped without an error.
void SyncFolderOf(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary sits beside the target as "<target>.partial-" plus a suffix, so the rename in
// Commit stays within one folder.
Expected<ReplacementFile> ReplacementFile::Create(const std::string& target, mode_t mode) {
    std::string temporary;
    auto fd = CreateFreshFile(target + ".partial-", mode, temporary);
    if (!fd) return fd.error();
    return ReplacementFile(*fd, AT_FDCWD, target, std::move(temporary));
}

Expected<ReplacementFile> ReplacementFile::CreateIn(int folder, const std::string& name,
                                                    mode_t mode) {
    // Duplicates the caller's folder descriptor, so this object closes only its own copy and the
    // caller's stays open.
    const int own = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return Error{DescribeErrno(errno)};
    std::string temporary;
    auto fd = CreateFreshFileAt(own, name + ".partial-", mode, temporary);
    if (!fd) {
        ::close(own);
        return fd.error();
    }
    return ReplacementFile(*fd, own, name, std::move(temporary));
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_folder(std::exchange(other.m_folder, -1)),
      m_target(std::move(other.m_target)),
      m_temporary(std::move(other.m_temporary)) {}

// An uncommitted file is closed and its temporary removed; after Commit, m_fd is -1, so only the
// folder descriptor is closed.
ReplacementFile::~ReplacementFile() {
    Discard();
    CloseFolder();
}

void ReplacementFile::CloseFolder() {
    if (m_folder >= 0) ::close(m_folder);
    m_folder = -1;
}

void ReplacementFile::Discard() {
    if (m_fd < 0) return;
    ::close(m_fd);
    ::unlinkat(m_folder, m_temporary.c_str(), 0);
    m_fd = -1;
}

Expected<void> ReplacementFile::Write(std::string_view bytes) { return WriteAll(m_fd, bytes); }

// Order matters: the data is flushed before the rename, so the target never names a file whose
// contents are still unwritten, and the folder is synced afterwards so the rename itself lasts.
Expected<void> ReplacementFile::Commit(Sync sync) {
    if (sync == Sync::kToDisk && ::fsync(m_fd) != 0) {
        const int error = errno;
        Discard();
        return Error{DescribeErrno(error)};
    }
    // m_fd is cleared first, so the destructor's Discard does nothing more even if close or rename
    // fails; in that case the temporary is removed here instead.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 ||
        ::renameat(m_folder, m_temporary.c_str(), m_folder, m_target.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(m_folder, m_temporary.c_str(), 0);
        return Error{DescribeErrno(error)};
    }
    // With Sync::kNone the rename is left unflushed; otherwise the folder holding the target is
    // synced, through its path when the file was made with Create.
    if (sync == Sync::kNone) return {};
    if (m_folder == AT_FDCWD) {
        SyncFolderOf(m_target);
    } else {
        ::fsync(m_folder);
    }
    return {};
}

}  // namespace torvik
