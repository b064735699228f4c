#pragma once

#include <string>
#include <string_view>

namespace torvik::ui {

/// The folder that stands for the drives of a Windows path: $TORVIK_DRIVES,
/// or $HOME/torvik-drives when it is not set.
std::string DrivesFolder();

/// Resolves a Windows drive path "X:\rest" to `drivesFolder`/x/rest, with
/// every backslash turned into "/". Any other path is returned unchanged.
std::string ResolveDrivePath(std::string_view path, std::string_view drivesFolder);

/// The same against DrivesFolder(); on Windows the path itself.
std::string ResolveDrivePath(std::string_view path);

}  // namespace torvik::ui
