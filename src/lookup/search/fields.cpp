// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/fields.h"

#include <algorithm>

#include "search/dictionary_search.h"
#include "store/store.h"

namespace torvik::fields {

// Returns an empty list rather than an error wherever the fields cannot be used; an error comes
// only from a failing statement. A rootpage above zero rules out views and virtual tables.
Expected<std::vector<Range>> Read(Connection& connection) {
    std::vector<Range> ranges;
    auto schema = Statement::Prepare(connection,
                                     "SELECT count(*) FROM sqlite_master WHERE name = "
                                     "'main_fields' AND type = 'table' AND rootpage > 0");
    if (!schema) return schema.error();
    auto present = schema->step();
    if (!present) return present.error();
    if (!*present || schema->integer(0) != 1) return ranges;
    // Once another program has changed main, a stored range may cover rows that are not the ones
    // the import wrote.
    auto inStep = SearchStructuresInStep(connection);
    if (!inStep) return inStep.error();
    if (!*inStep) return ranges;
    auto rows = Statement::Prepare(
        connection, "SELECT first, last, field FROM main_fields ORDER BY first");
    if (!rows) return rows.error();
    for (;;) {
        auto stepped = rows->step();
        if (!stepped) return stepped.error();
        if (!*stepped) return ranges;
        Range range{rows->integer(0), rows->integer(1), std::string(rows->bytes(2))};
        // A range that overlaps the one before it, or runs backwards, is no
        // range an import wrote: the file keeps no fields one can trust.
        if (range.last < range.first || (!ranges.empty() && range.first <= ranges.back().last)) {
            // One bad range discards every range, not only itself.
            return std::vector<Range>();
        }
        ranges.push_back(std::move(range));
    }
}

Expected<void> Add(Connection& connection, const std::vector<Range>& ranges) {
    // With nothing to add, no table is created.
    if (ranges.empty()) return {};
    if (auto made = connection.Execute("CREATE TABLE IF NOT EXISTS main_fields (first INTEGER "
                                       "PRIMARY KEY, last INTEGER, field TEXT)");
        !made) {
        return made;
    }
    // A range whose first is already stored replaces the old row, since first is the primary key.
    auto insert = Statement::Prepare(
        connection, "INSERT OR REPLACE INTO main_fields (first, last, field) VALUES (?1, ?2, ?3)");
    if (!insert) return insert.error();
    for (const Range& range : ranges) {
        insert->bind(1, range.first);
        insert->bind(2, range.last);
        insert->bindText(3, std::string_view(range.field));
        if (auto stored = insert->run(); !stored) return stored;
    }
    return {};
}

std::string_view FieldOf(const std::vector<Range>& ranges, std::int64_t rowid) {
    // upper_bound finds the first range starting after rowid, so only the range before it can hold
    // the row. With [1,10] and [20,30]: rowid 15 falls past 10 and gets empty; rowid 25 gets
    // [20,30]'s field.
    const auto after = std::upper_bound(
        ranges.begin(), ranges.end(), rowid,
        [](std::int64_t id, const Range& range) { return id < range.first; });
    if (after == ranges.begin()) return {};
    const Range& range = *(after - 1);
    // The view points into `ranges` and is valid only while that vector lives unchanged.
    return rowid <= range.last ? std::string_view(range.field) : std::string_view();
}

}  // namespace torvik::fields
