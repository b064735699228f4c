// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace torvik::bench {

/// Writes a realistic application folder under `folder`: data/dict.mdb with
/// `rows` entries (English definitions of 1-60 characters, Chinese terms of
/// 1-8 characters), tmp/, and dictionary.txt holding the same entries as plain
/// UTF-8 lines for grep. Throws std::runtime_error on failure.
void MakeDictionary(const std::string& folder, std::size_t rows);

}  // namespace torvik::bench
