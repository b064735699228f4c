// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "base/expected.h"

namespace torvik {

/// The user's folders a result page may go to instead of the application folder.
struct UserFolders {
    std::string runtimeDir;  // $XDG_RUNTIME_DIR
    std::string cacheHome;   // $XDG_CACHE_HOME
    std::string home;        // $HOME

    static UserFolders FromEnvironment();
};

/// The folder whose tmp/temp.html the result page goes to, with its trailing
/// '/': the application folder itself when its tmp/ is missing or writable by
/// this user, else the user's own folder (UserPageFolder). Installed for every
/// user, the application folder is read-only, and one shared page would let
/// users write into each other's.
Expected<std::string> PageFolder(std::string_view appFolder,
                                 const UserFolders& user = UserFolders::FromEnvironment());

/// Prepares `<base>/torvik/tmp/`, where base is the runtime folder or else the
/// cache folder (cacheHome, or home's .cache): torvik/ and tmp/ are made with
/// mode 0700 (and tightened to it when found looser), and tmp/ gets links to
/// the application folder's page resources (js/, images/), so the page reads
/// the same there. Returns `<base>/torvik/`. A folder that is a link or owned
/// by another user is refused; the error names it.
Expected<std::string> UserPageFolder(std::string_view appFolder, const UserFolders& user);

}  // namespace torvik
