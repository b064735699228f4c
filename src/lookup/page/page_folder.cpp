// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/page_folder.h"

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

// `path` as a folder of this user alone, made when missing.
Expected<void> PrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return FolderError(path, errno);
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return FolderError(path, errno);
    if (!S_ISDIR(info.st_mode)) return Error{"结果页目录不是一个目录（也不能是链接）：" + path};
    if (info.st_uid != ::geteuid()) return Error{"结果页目录属于其他用户：" + path};
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        return FolderError(path, errno);
    return {};
}

// `link` pointing at `target`; a link elsewhere (another installation) is
// replaced in one step, anything else there is left alone and refused.
Expected<void> LinkTo(const std::string& link, const std::string& target) {
    char current[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), current, sizeof current);
    if (length >= 0 && std::string_view(current, static_cast<std::size_t>(length)) == target)
        return {};
    if (length < 0 && errno == EINVAL) return Error{"结果页目录中已有同名文件，不是链接：" + link};
    if (length < 0 && errno != ENOENT) return FolderError(link, errno);
    const std::string fresh = link + ".new" + std::to_string(::getpid());
    ::unlink(fresh.c_str());
    if (::symlink(target.c_str(), fresh.c_str()) != 0) return FolderError(link, errno);
    if (::rename(fresh.c_str(), link.c_str()) != 0) {
        const int error = errno;
        ::unlink(fresh.c_str());
        return FolderError(link, error);
    }
    return {};
}

Expected<std::string> Prepare(const std::string& base, bool makeBase, const std::string& appTmp) {
    if (makeBase) {
        if (auto made = MakeFolders(base); !made) return made.error();
    }
    // Named without a trailing '/', which would make lstat follow a link.
    const std::string folder = WithTrailingSeparator(base) + "torvik";
    for (const std::string& privateFolder : {folder, folder + "/tmp"}) {
        if (auto made = PrivateFolder(privateFolder); !made) return made.error();
    }
    for (const char* resource : kPageResources) {
        if (auto linked = LinkTo(folder + "/tmp/" + resource, appTmp + resource); !linked)
            return linked.error();
    }
    return folder + "/";
}

}  // namespace

UserFolders UserFolders::FromEnvironment() {
    return {Environment("XDG_RUNTIME_DIR"), Environment("XDG_CACHE_HOME"), Environment("HOME")};
}

Expected<std::string> PageFolder(std::string_view appFolder, const UserFolders& user) {
    const std::string tmp = WithTrailingSeparator(appFolder) + "tmp";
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
