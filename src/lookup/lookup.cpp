/*
 * Looks a keyword up in the local dictionary. It trims the keyword and masks it the way stored
 * terms are masked, then matches it with LIKE against the English or the Chinese column of table
 * main, with the trigram search index narrowing the rows when it is available. Each matching row
 * becomes a "term:other" hit scored by its length relative to the keyword; HitList then ranks the
 * hits and keeps at most kCapacity.
 */
#include "lookup.h"

#include <new>

#include "app_folder.h"
#include "cp936.h"
#include "dictionary_search.h"
#include "masking.h"
#include "store.h"

namespace torvik {
namespace {

// Must match the escape '\\' clause of the LIKE queries below.
constexpr char16_t kEscape = u'\\';

// Escapes LIKE's wildcards and the escape character itself, so the masked keyword matches only
// literally.
std::u16string EscapeLike(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + 2);
    for (char16_t c : text) {
        if (c == u'%' || c == u'_' || c == kEscape) out += kEscape;
        out += c;
    }
    return out;
}

}  // namespace

const std::u16string& HitList::text(std::size_t k) const {
    // A static empty string, so that an out-of-range slot can still be returned by reference.
    static const std::u16string kEmpty;
    return k < m_texts.size() ? m_texts[k] : kEmpty;
}

HitList HitList::FromStoreOrder(std::vector<std::u16string> texts, std::vector<double> scores) {
    const std::vector<std::size_t> order = RankOrder(scores);
    // All hits are ranked before any are dropped; order[k] is the store index of the hit ranked k.
    const std::size_t kept = std::min(order.size(), kCapacity);
    HitList list;
    list.m_texts.reserve(kept);
    list.m_scores.reserve(kept);
    for (std::size_t k = 0; k < kept; ++k) {
        list.m_texts.push_back(std::move(texts[order[k]]));
        list.m_scores.push_back(scores[order[k]]);
    }
    return list;
}

std::u16string_view TrimSpaces(std::u16string_view text) {
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    const auto last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}

Expected<std::optional<HitList>> LookUpLocal(std::string_view appFolder,
                                             std::u16string_view keyword) try {
    auto connection = OpenDictionary(DictionaryPath(appFolder));
    if (!connection) return connection.error();

    // Counted on the untrimmed keyword in UTF-16 units: "a" is declined here, but " a" passes and
    // is searched as "a".
    if (keyword.size() < 2) return std::optional<HitList>();
    const std::u16string_view trimmed = TrimSpaces(keyword);
    // All spaces: nothing to search for, and no length to score against.
    if (trimmed.empty()) return std::optional<HitList>();

    if (auto converter = cp936::CheckConverter(); !converter) return converter.error();
    // Any first character above '~', so any non-ASCII character, selects the Chinese column.
    const bool chinese = trimmed.front() > u'~';
    const std::string column = chinese ? "cn" : "en";
    InstallDictionaryFunctions(connection->handle());
    // Stored terms are masked, so the keyword is masked with the same shift before matching, and
    // each field is unmasked when read.
    const std::u16string masked = MaskText(trimmed, ShiftAmount);
    const std::u16string pattern = u"%" + EscapeLike(masked) + u"%";
    // The trigram index narrows the scan to candidates; LIKE still decides, and
    // rowid order keeps the store's order for the ranking's ties.
    const auto trigrams = TrigramQuery(masked);
    // The index is used only when the keyword gives a trigram query and the index exists;
    // otherwise LIKE scans all of main.
    const bool indexed = trigrams && HasSearchIndex(*connection);
    const std::string sql =
        indexed ? "select * from main where rowid in (select rowid from " +
                      std::string(SearchIndexTable(column)) + " where " +
                      std::string(SearchIndexTable(column)) + " match ?2) and " + column +
                      " like ?1 escape '\\' order by rowid"
                : "select * from main where " + column + " like ?1 escape '\\'";
    auto rows = indexed ? connection->Query(sql, {pattern, *trigrams}) : connection->Query(sql, {pattern});
    if (!rows) return rows.error();

    const int searched = rows->ColumnIndex(column);
    const int other = rows->ColumnIndex(chinese ? "en" : "cn");
    const double keywordLength = static_cast<double>(trimmed.size());
    std::vector<std::u16string> texts;
    std::vector<double> scores;
    while (!rows->Eof()) {
        std::u16string term = UnmaskText(rows->Field(searched), ShiftAmount);
        // Keyword "nut" (3) matching term "lock nut" (8) scores 8/3, about 2.67; an exact match
        // scores 1.
        scores.push_back(static_cast<double>(term.size()) / keywordLength);
        term += u':';
        term += UnmaskText(rows->Field(other), ShiftAmount);
        texts.push_back(std::move(term));
        // A failed step aborts the whole lookup and returns its error, with no partial list.
        if (auto next = rows->MoveNext(); !next) return next.error();
    }
    return std::optional<HitList>(HitList::FromStoreOrder(std::move(texts), std::move(scores)));
} catch (const std::bad_alloc&) {
    // Running out of memory anywhere in the lookup becomes an error naming the dictionary's path.
    return Error{"内存不足，无法完成查询：" + DictionaryPath(appFolder)};
}

}  // namespace torvik
