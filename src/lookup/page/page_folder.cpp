// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/page_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/app_folder.h"
#include "base/safe_file.h"

namespace torvik {
namespace {

// What the result page names by relative address under tmp/.
constexpr const char* kPageResources[] = {"js", "images"};

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

Error FolderError(const std::string& path, int error) {
    return {"无法使用结果页目录：" + path + "（" + DescribeErrno(error) + "）"};
}

std::string Absolute(std::string_view folder) {
    if (IsAbsolute(folder)) return WithTrailingSeparator(folder);
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return WithTrailingSeparator(folder);
    return WithTrailingSeparator(cwd) + WithTrailingSeparator(folder);
}

// Makes the missing folders of an absolute path, each new one private.
Expected<void> MakeFolders(const std::string& path) {
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return FolderError(part, errno);
        if (end == std::string::npos) return {};
    }
}

// `name` inside the open folder `parent` as a folder of this user alone,
// made when missing, opened without following a link. `path` names it.
Expected<int> PrivateFolder(int parent, const char* name, const std::string& path) {
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return FolderError(path, errno);
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            return Error{"结果页目录不是一个目录（也不能是链接）：" + path};
        return FolderError(path, errno);
    }
    struct stat info;
    Expected<int> result = fd;
    if (::fstat(fd, &info) != 0) {
        result = FolderError(path, errno);
    } else if (info.st_uid != ::geteuid()) {
        result = Error{"结果页目录属于其他用户：" + path};
    } else if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        result = FolderError(path, errno);
    }
    if (!result) ::close(fd);
    return result;
}

// `name` in the open folder `folder` pointing at `target`; a link elsewhere
// (another installation) is replaced in one step, anything else there is left
// alone and refused. `link` names it.
Expected<void> LinkTo(int folder, const char* name, const std::string& link,
                      const std::string& target) {
    char current[PATH_MAX];
    const ssize_t length = ::readlinkat(folder, name, current, sizeof current);
    if (length >= 0 && std::string_view(current, static_cast<std::size_t>(length)) == target)
        return {};
    if (length < 0 && errno == EINVAL) return Error{"结果页目录中已有同名文件，不是链接：" + link};
    if (length < 0 && errno != ENOENT) return FolderError(link, errno);
    const std::string fresh = std::string(name) + ".new" + std::to_string(::getpid());
    ::unlinkat(folder, fresh.c_str(), 0);
    if (::symlinkat(target.c_str(), folder, fresh.c_str()) != 0) return FolderError(link, errno);
    if (::renameat(folder, fresh.c_str(), folder, name) != 0) {
        const int error = errno;
        ::unlinkat(folder, fresh.c_str(), 0);
        return FolderError(link, error);
    }
    return {};
}

Expected<std::string> Prepare(const std::string& base, bool makeBase, const std::string& appTmp) {
    if (makeBase) {
        if (auto made = MakeFolders(base); !made) return made.error();
    }
    // Each folder opened inside the one checked before it: swapping one for a
    // link meanwhile leads nowhere.
    auto baseFd = OpenFolderNoLinks(base);
    if (!baseFd) return Error{"无法使用结果页目录：" + base + "（" + baseFd.error().message + "）"};
    const std::string folder = WithTrailingSeparator(base) + "torvik";
    auto torvik = PrivateFolder(*baseFd, "torvik", folder);
    ::close(*baseFd);
    if (!torvik) return torvik.error();
    auto tmp = PrivateFolder(*torvik, "tmp", folder + "/tmp");
    ::close(*torvik);
    if (!tmp) return tmp.error();
    Expected<void> linked;
    for (const char* resource : kPageResources) {
        linked = LinkTo(*tmp, resource, folder + "/tmp/" + resource, appTmp + resource);
        if (!linked) break;
    }
    ::close(*tmp);
    if (!linked) return linked.error();
    return folder + "/";
}

}  // namespace

UserFolders UserFolders::FromEnvironment() {
    return {Environment("XDG_RUNTIME_DIR"), Environment("XDG_CACHE_HOME"), Environment("HOME")};
}

Expected<std::string> PageFolder(std::string_view appFolder, const UserFolders& user) {
    const std::string tmp = WithTrailingSeparator(appFolder) + "tmp";
    // A tmp/ that is a link (a folder copied from a colleague, say) is never
    // written through; the user's own folder serves instead, so that the
    // lookup still shows its page.
    if (struct stat info{}; ::lstat(tmp.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return UserPageFolder(appFolder, user);
    if (::access(tmp.c_str(), W_OK | X_OK) == 0) return WithTrailingSeparator(appFolder);
    // A missing tmp/ is the installation's fault, reported where the page is written.
    if (errno != EACCES && errno != EROFS && errno != EPERM)
        return WithTrailingSeparator(appFolder);
    return UserPageFolder(appFolder, user);
}

Expected<std::string> UserPageFolder(std::string_view appFolder, const UserFolders& user) {
    const std::string appTmp = Absolute(appFolder) + "tmp/";
    std::string cache;
    if (IsAbsolute(user.cacheHome)) {
        cache = user.cacheHome;
    } else if (IsAbsolute(user.home)) {
        cache = WithTrailingSeparator(user.home) + ".cache";
    }

    // The runtime folder belongs to the session and is made by it, never by us.
    if (IsAbsolute(user.runtimeDir)) {
        auto folder = Prepare(user.runtimeDir, false, appTmp);
        if (folder || cache.empty()) return folder;
    }
    if (cache.empty())
        return Error{
            "没有可存放结果页的用户目录（XDG_RUNTIME_DIR、XDG_CACHE_HOME 与 HOME 均未设置）"};
    return Prepare(cache, true, appTmp);
}

}  // namespace torvik
