// SPDX-License-Identifier: GPL-3.0-or-later
#include "userdata/user_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/app_folder.h"
#include "base/safe_file.h"

namespace torvik {

std::string UserDataFolderPath(std::string_view dataHome, std::string_view home) {
    if (!dataHome.empty() && dataHome.front() == '/')
        return WithTrailingSeparator(dataHome) + "torvik/";
    if (!home.empty() && home.front() == '/')
        return WithTrailingSeparator(home) + ".local/share/torvik/";
    return {};
}

std::string UserDataFolderPathFromEnvironment() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    return UserDataFolderPath(dataHome ? dataHome : "", home ? home : "");
}

Expected<void> PrepareUserDataFolder(const std::string& folder) {
    if (folder.empty()) return Error{"没有用户数据目录（XDG_DATA_HOME 与 HOME 均未设置）"};
    const auto failed = [&folder](const std::string& where, int error) {
        return Error{"无法使用用户数据目录：" + where + "（" + DescribeErrno(error) + "）"};
    };
    for (std::size_t end = folder.find('/', 1); end != std::string::npos;
         end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return failed(part, errno);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return failed(folder, errno);
    return {};
}

}  // namespace torvik
