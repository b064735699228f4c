// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/app_folder.h"

#include <unistd.h>

#include <climits>

namespace torvik {

// An empty folder becomes "/", so paths built on it start at the root.
std::string WithTrailingSeparator(std::string_view folder) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string ExecutableFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // A failed or empty readlink falls back to the working folder.
    if (length <= 0) return "./";
    std::string path(buffer, static_cast<std::size_t>(length));
    // Keeps everything up to the last slash: "/opt/torvik/bin/torvik" gives "/opt/torvik/bin/".
    return WithTrailingSeparator(path.substr(0, path.find_last_of('/') + 1));
}

std::string DictionaryPath(std::string_view appFolder) {
    return WithTrailingSeparator(appFolder) + "data/dict.mdb";
}

std::string ResultPagePath(std::string_view appFolder) {
    return WithTrailingSeparator(appFolder) + "tmp/temp.html";
}

std::string WelcomePagePath(std::string_view appFolder) {
    return WithTrailingSeparator(appFolder) + "tmp/welcome.html";
}

}  // namespace torvik
