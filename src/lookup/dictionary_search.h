#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "expected.h"

struct sqlite3;

namespace torvik {

class Connection;

/// Registers the dictionary's SQL functions on a connection: LIKE (with
/// ESCAPE) that matches ASCII letters of either case as the unmasked text
/// would — SQLite's own LIKE folds the masked bytes, which pairs the wrong
/// characters — and torvik_fold(text), the masked text with that case folded.
void InstallDictionaryFunctions(sqlite3* db);

/// The masked text with every masked upper-case ASCII letter replaced by its
/// masked lower-case partner.
std::u16string FoldMaskedCase(std::u16string_view masked);

/// Trigram indexes beside table main (one per column) that narrow a lookup of
/// three or more characters to candidate rows; LIKE still decides every row.
/// A dictionary without them is searched by a full scan.
bool HasSearchIndex(Connection& connection);

/// Creates the indexes when missing and indexes the rows of main whose rowid
/// is above `afterRowid` (0: all). Run inside the import's transaction.
Expected<void> UpdateSearchIndex(Connection& connection, std::int64_t afterRowid);

/// The largest rowid of main, 0 when empty.
Expected<std::int64_t> LastRowid(Connection& connection);

/// The index query for a masked keyword: its folded form's first, middle and
/// last trigram, quoted and joined by AND (a superset of the matching rows). nullopt when it has fewer than three characters
/// (the trigram index cannot answer those).
std::optional<std::u16string> TrigramQuery(std::u16string_view maskedKeyword);

/// The index table for column "en" or "cn".
std::string_view SearchIndexTable(std::string_view column);

}  // namespace torvik
