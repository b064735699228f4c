// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace torvik {

/// `folder` with a "/" appended when it does not already end in one.
std::string WithTrailingSeparator(std::string_view folder);

/// The folder of the running executable, with its trailing separator.
std::string ExecutableFolder();

/// Paths under the application folder (given with or without separator).
std::string DictionaryPath(std::string_view appFolder);   // data/dict.mdb
std::string ResultPagePath(std::string_view appFolder);   // tmp/temp.html
std::string WelcomePagePath(std::string_view appFolder);  // tmp/welcome.html

}  // namespace torvik
