// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "base/lookup_array.h"

namespace torvik {

class Connection;

/// An index of character pairs beside table main. For each column and each
/// pair of adjacent characters of its folded masked text it lists the rows
/// that hold the pair, rowids ascending as gaps in a blob, with their number:
///   main_bigrams(key INTEGER PRIMARY KEY, rows INTEGER, list BLOB)
/// The rows of a keyword of two characters are its pair's list; those of a
/// longer one lie in the intersection of its pairs' lists. The matching rule
/// still decides every candidate.
namespace bigram_index {

/// Columns as the index numbers them.
enum Column : std::uint64_t { kEn = 0, kCn = 1 };

/// Collects the pairs of rows given in ascending rowid order, then writes them.
class Builder {
  public:
    Builder();
    /// Adds the pairs of a column's stored (masked) text of one row.
    void add(Column column, std::int64_t rowid, std::string_view stored);
    /// Creates the table when missing and writes the collected lists,
    /// appending to the lists already there (their rows all come before).
    Expected<void> write(Connection& connection);

  private:
    struct List {
        std::int64_t first = 0;
        std::int64_t last = 0;
        std::uint64_t rows = 0;
        std::string gaps;  // after the first rowid
    };
    std::uint32_t& slotOf(std::uint64_t key);
    void grow();

    std::vector<std::uint64_t> m_keys;  // open addressing; key + 1, 0 = empty
    std::vector<std::uint32_t> m_lists;
    std::vector<List> m_list;
    std::vector<std::uint64_t> m_listKey;
};

/// The distinct keys of the pairs of a folded needle (see KeywordMatch), or
/// nullopt when the index cannot answer it: fewer than two characters, or
/// bytes that are not whole UTF-8 characters.
std::optional<std::vector<std::uint64_t>> KeysOf(Column column, std::string_view foldedNeedle);

/// The rows (ascending) that hold every pair of `keys`, as far as it pays to
/// narrow them: the rarest list, intersected with the next rarest ones while
/// they are not much longer than what is left. A superset of the matches.
/// nullopt when a list read is not what the import wrote: its rowids do not
/// rise, leave [low, high] (main's rowids) or disagree with its row count.
Expected<std::optional<LookupArray<std::int64_t>>> Candidates(
    Connection& connection, const std::vector<std::uint64_t>& keys, std::int64_t low,
    std::int64_t high);

/// Whether every list passes the checks of Candidates.
Expected<bool> ListsInStep(Connection& connection, std::int64_t low, std::int64_t high);

}  // namespace bigram_index
}  // namespace torvik
