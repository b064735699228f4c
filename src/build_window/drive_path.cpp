/*
 * Maps Windows drive-letter paths onto a folder tree with one folder per letter, so fixed paths
 * also work on other systems.
 */
#include "drive_path.h"

#include <cstdlib>

namespace torvik::ui {

std::string DrivesFolder() {
    // An empty variable counts as unset.
    if (const char* drives = std::getenv("TORVIK_DRIVES"); drives && *drives) return drives;
    const char* home = std::getenv("HOME");
    // Without HOME this is "/torvik-drives" at the root.
    return std::string(home ? home : "") + "/torvik-drives";
}

std::string ResolveDrivePath(std::string_view path, std::string_view drivesFolder) {
    const bool isDrivePath =
        path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
    if (!isDrivePath) return std::string(path);

    std::string resolved(drivesFolder);
    if (resolved.empty() || resolved.back() != '/') resolved += '/';
    // OR with 0x20 lowercases the ASCII letter, so "D:" and "d:" share one folder.
    resolved += static_cast<char>(path[0] | 0x20);
    std::string_view rest = path.substr(2);
    // A path such as "d:x.txt" still gets a slash, giving <folder>/d/x.txt.
    if (!rest.empty() && rest.front() != '\\' && rest.front() != '/') resolved += '/';
    for (char c : rest) resolved += c == '\\' ? '/' : c;
    return resolved;
}

std::string ResolveDrivePath(std::string_view path) {
#ifdef _WIN32
    return std::string(path);
#else
    return ResolveDrivePath(path, DrivesFolder());
#endif
}

}  // namespace torvik::ui
