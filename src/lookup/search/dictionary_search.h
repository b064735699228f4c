// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace torvik {

class Connection;

/// Receives the rows a search finds, in rowid order (the store's order): the
/// rowid, the searched and the other column's text as stored (masked UTF-8),
/// a column without a value as empty.
class RowSink {
  public:
    virtual ~RowSink() = default;
    virtual void row(std::int64_t rowid, std::string_view searched, std::string_view other) = 0;
    /// Forgets the rows given so far: the search found the structures out of
    /// step half way and starts again from table main.
    virtual void clear() = 0;
};

/// How a search read the rows, for tests and fuzz targets.
enum class SearchPath { kPairIndex, kBlocks, kMain };

/// Finds the rows of table main whose column `column` ("en" or "cn") holds
/// the masked keyword, by the matching rule of KeywordMatch, inside one read
/// transaction. This is the one place that chooses how: with the character
/// pair index and the text blocks when the dictionary has them in step with
/// main and the keyword has a pair to look up, through the blocks alone when
/// it has not, and by reading table main itself in dictionaries without them
/// or whose structures are out of step: not real tables, missing the triggers
/// that mark a change of main made by another program, marked so, ending
/// before or after main's last rowid, or (found while reading) not as the
/// import wrote them. `path`, when given, receives the way taken.
Expected<void> FindRows(Connection& connection, std::string_view column,
                        std::u16string_view maskedKeyword, RowSink& sink,
                        SearchPath* path = nullptr);

/// True when the dictionary has the search structures (the character pair
/// index and the text blocks) beside table main.
bool HasSearchIndex(Connection& connection);

/// Brings the search structures in step with table main: creates them when
/// missing and adds the rows of main whose rowid is above `afterRowid` (0:
/// all). When they did not cover exactly the rows up to `afterRowid`, or are
/// out of step in any way FindRows notices (every list and block checked),
/// they are rebuilt from all rows. Also (re)creates the triggers on main that
/// mark the structures stale when another program changes main. Runs inside
/// the import's transaction, so that the structures never lag behind main.
Expected<void> UpdateSearchIndex(Connection& connection, std::int64_t afterRowid);

/// Whether the search structures are in step with table main as far as the
/// schema and a few keys tell (what FindRows checks before it trusts them);
/// indexes built at the same import may be trusted as far.
Expected<bool> SearchStructuresInStep(Connection& connection);

/// The largest rowid of main, 0 when empty.
Expected<std::int64_t> LastRowid(Connection& connection);

}  // namespace torvik
