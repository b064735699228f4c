// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace torvik {

/// The lines of a UTF-8 text file the user's own data lives in, without their
/// LF (or CR LF) ends. A missing file has no lines. The error names the file
/// and, for a line that is no UTF-8 text (or holds a control character
/// other than a tab), the line: `what` says which file it is ("查询历史").
Expected<std::vector<std::string>> ReadTextLines(const std::string& path, std::string_view what,
                                                 std::size_t maxBytes);

/// Replaces the file at `path` whole with `bytes` (ReplacementFile): a crash
/// or a full disk leaves the old file as it was. The error names the file.
/// `mode` is subject to the umask; a user's own data is for that user alone.
Expected<void> WriteWholeFile(const std::string& path, std::string_view bytes,
                              mode_t mode = 0600);

/// Whether `text` is strict UTF-8 without control characters (tabs allowed
/// when `tabs`).
bool IsPlainText(std::string_view text, bool tabs);

}  // namespace torvik
