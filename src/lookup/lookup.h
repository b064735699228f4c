#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected.h"

namespace torvik {

/// The ranked hits of one lookup. Holds at most kCapacity hits; a slot at or
/// past count() reads as the empty text, so text(0) is empty exactly when
/// there is no hit.
class HitList {
public:
    static constexpr std::size_t kCapacity = 50001;

    std::size_t count() const { return m_texts.size(); }
    bool empty() const { return m_texts.empty(); }
    /// Hit text "searched:other" of slot k (empty past the count).
    const std::u16string& text(std::size_t k) const;
    double score(std::size_t k) const { return k < m_scores.size() ? m_scores[k] : 0.0; }
    const std::vector<std::u16string>& texts() const { return m_texts; }

    /// Builds a list from hits in store order: ranks them all, keeps the first
    /// kCapacity.
    static HitList FromStoreOrder(std::vector<std::u16string> texts, std::vector<double> scores);

private:
    std::vector<std::u16string> m_texts;
    std::vector<double> m_scores;
};

/// Puts hits into the order that the dictionary has always shown: the exchange
/// procedure "for i in 0..n-1, for j in 0..n-1: if s[i] < s[j] swap i, j",
/// reproduced exactly (ties included) without its n*n comparisons.
/// Returns the permutation: result[k] is the store index of the hit ranked k.
/// Scores must not be NaN.
std::vector<std::size_t> RankOrder(const std::vector<double>& scores);

/// Looks `keyword` (as typed, untrimmed) up in appFolder's data/dict.mdb.
/// nullopt when the keyword is declined: fewer than 2 characters, or nothing
/// left once leading and trailing spaces are trimmed. The database is opened
/// (read-only) before the keyword is judged, so a missing database is an error
/// even for a declined keyword.
Expected<std::optional<HitList>> LookUpLocal(std::string_view appFolder,
                                             std::u16string_view keyword);

/// Leading and trailing U+0020 removed; tabs and other white space stay.
std::u16string_view TrimSpaces(std::u16string_view text);

}  // namespace torvik
