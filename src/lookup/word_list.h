#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected.h"

namespace torvik {

/// One word-list line "English&&Chinese", cut at "&&" (pieces past the second
/// are ignored) and trimmed of spaces.
struct WordListEntry {
    std::u16string english;
    std::u16string chinese;
};

/// nullopt when the line holds no "&&".
std::optional<WordListEntry> SplitEntry(std::u16string_view line);

struct WordList {
    std::vector<WordListEntry> entries;
    std::u16string lastLine;       ///< the last entry's line as read
    std::size_t linesSkipped = 0;  ///< empty or all-space lines
};

/// Reads a code-page-936 word list. Lines that are empty or only spaces are
/// skipped; a line without "&&" or with bytes that are not code page 936 fails
/// the whole read with an error naming the file and line number.
Expected<WordList> ReadWordList(const std::string& path);

enum class ImportKind {
    Masked,  ///< table main, both parts masked (the dictionary)
    Plain,   ///< table dict, unmasked (the web database)
};

std::string_view TableFor(ImportKind kind);

struct ImportSummary {
    std::size_t rowsStored = 0;
    std::size_t linesSkipped = 0;
    std::u16string lastLine;
    WordListEntry lastEntry;
};

/// Imports a word list into an existing database, all rows in one transaction:
/// on any error nothing is stored. An empty list stores nothing and is an
/// error saying so. Never creates the database.
Expected<ImportSummary> ImportWordList(const std::string& wordListPath,
                                       std::string_view connectionString, ImportKind kind);

}  // namespace torvik
