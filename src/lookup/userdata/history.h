// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace torvik {

/// The terms a user looked up in the window, newest first, one UTF-8 term a
/// line in `history.txt` of the user's data folder.
class History {
  public:
    /// Older terms go once this many are kept.
    static constexpr std::size_t kLimit = 500;
    /// Longer texts are no term worth keeping (a pasted paragraph).
    static constexpr std::size_t kMaxTermBytes = 300;
    /// A history file this large is no history of ours.
    static constexpr std::size_t kMaxFileBytes = kLimit * (kMaxTermBytes + 2);

    static std::string PathIn(std::string_view folder);  ///< folder + "history.txt"

    /// Reads the file at `path`; missing is empty. A line that is no UTF-8
    /// text, or a file over kMaxFileBytes, is refused naming the file (and
    /// line). Lines past kLimit, empty ones and repeats are dropped.
    static Expected<History> Load(const std::string& path);

    const std::vector<std::string>& terms() const { return m_terms; }

    /// Puts `term`, spaces trimmed, first; an earlier copy goes. False (and
    /// nothing changes) for an empty term, one over kMaxTermBytes, or one
    /// that is already first.
    bool add(std::string_view term);
    void clear() { m_terms.clear(); }

    /// The file's bytes: each term and an LF.
    std::string render() const;
    /// Replaces the file whole; the error names it.
    Expected<void> save(const std::string& path) const;

  private:
    std::vector<std::string> m_terms;
};

}  // namespace torvik
