// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/expected.h"

namespace torvik {

class Connection;

/// The field a sense belongs to (机械零件, 电力系统, ...): the glossary is
/// written one field a file, and an import keeps each list's field for the
/// rows it stores, as ranges of rowids:
///   main_fields(first INTEGER PRIMARY KEY, last INTEGER, field TEXT)
namespace fields {

struct Range {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::string field;
};

/// The dictionary's ranges, ascending and apart. None where it keeps no
/// fields, where they are not a real table, or where the search structures
/// are out of step with main (another program changed its rows, so rowids
/// may name other rows).
Expected<std::vector<Range>> Read(Connection& connection);

/// Adds ranges (creating the table when missing), inside the import's
/// transaction.
Expected<void> Add(Connection& connection, const std::vector<Range>& ranges);

/// The field of the row `rowid` among ascending ranges; empty for none.
std::string_view FieldOf(const std::vector<Range>& ranges, std::int64_t rowid);

}  // namespace fields
}  // namespace torvik
