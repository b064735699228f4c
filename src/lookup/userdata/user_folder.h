// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "base/expected.h"

namespace torvik {

/// `<dataHome>/torvik/`, else `<home>/.local/share/torvik/`, with its trailing
/// '/': where a user's history and word book live. Empty when neither is an
/// absolute path. Makes nothing.
std::string UserDataFolderPath(std::string_view dataHome, std::string_view home);

/// UserDataFolderPath from $XDG_DATA_HOME and $HOME.
std::string UserDataFolderPathFromEnvironment();

/// Makes `folder` (and the folders above it) when missing, the new ones for
/// this user alone, and checks it can be written. The error names the folder.
Expected<void> PrepareUserDataFolder(const std::string& folder);

}  // namespace torvik
