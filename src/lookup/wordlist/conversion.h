// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "base/expected.h"
#include "wordlist/word_list.h"

namespace torvik {

/// The number the first entry of a converted word list bears.
inline constexpr long kFirstEntryNumber = 20;

/// The six CRLF-ended lines that stand for one entry numbered `number`:
/// N TAB / E TAB / first letter of E upper-cased, 3 TABs / E TAB / 3 TABs / "(114) " C.
std::u16string ConversionBlock(long number, const WordListEntry& entry);

/// A character upper-cased the way the conversion does it: the lower-case
/// letters whose upper-case form code page 936 holds (ASCII and full-width
/// Latin, Greek, Cyrillic) are raised; anything else stays as it is, accented
/// Latin letters included.
char16_t UpperCaseLetter(char16_t c);

struct ConversionSummary {
    std::size_t entriesWritten = 0;
    std::size_t linesSkipped = 0;  ///< empty or all-space lines
    long lastNumber = 0;           ///< number of the last block written
};

/// Converts a word list into the numbered text `outputPath` (code page 936),
/// numbering from kFirstEntryNumber without an upper limit. The list is read
/// as a stream into a fresh file beside the output, which replaces the output
/// only when complete and synced, so on any error (missing list, a line
/// without "&&", an empty list, an unwritable folder, a full disk) the
/// previous output is left as it was. Errors name the file.
Expected<ConversionSummary> ConvertWordList(const std::string& wordListPath,
                                            const std::string& outputPath,
                                            WordListEncoding encoding = WordListEncoding::Default);

}  // namespace torvik
