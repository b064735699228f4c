// SPDX-License-Identifier: GPL-3.0-or-later
#include "forgiving/suggestions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <unordered_set>

#include "base/text.h"
#include "codepage/masking.h"
#include "codepage/utf8.h"
#include "search/dictionary_search.h"
#include "store/store.h"

namespace torvik {
namespace {

// English terms longer than this, or of more words, are phrases and
// definitions rather than terms anyone types.
constexpr std::size_t kLongestEnglish = 40;
constexpr int kMostWords = 4;
constexpr std::size_t kLongestChinese = 8;
// Chinese terms are spread over this many rows by the hash of their reading.
constexpr std::uint64_t kReadingBuckets = 4096;
// A keyword's characters are read at most so many ways, in at most so many
// combinations: enough for the common characters with two or three readings.
constexpr std::size_t kReadingsPerCharacter = 3;
constexpr std::size_t kMostCombinations = 16;

constexpr const char* kTables[] = {"main_terms", "main_readings", "main_homophones"};

// A term as the English suggestions compare it: ASCII lowercased, made of
// letters, digits and the marks inside engineering terms, beginning with a
// letter or digit.
std::optional<std::string> EnglishKey(std::u16string_view text) {
    if (text.size() < 3 || text.size() > kLongestEnglish) return std::nullopt;
    std::string key;
    int words = 1;
    for (char16_t c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
        const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!alnum && c != u' ' && c != u'-' && c != u'\'' && c != u'.') return std::nullopt;
        if (c == u' ') ++words;
        if (key.empty() && !alnum) return std::nullopt;
        key += static_cast<char>(c);
    }
    if (words > kMostWords) return std::nullopt;
    return key;
}

// Which characters a key holds, one bit each: an edit changes at most two bits,
// so most terms are passed over without computing a distance.
std::uint32_t Signature(std::string_view key) {
    std::uint32_t bits = 0;
    for (char c : key) {
        if (c >= 'a' && c <= 'z') {
            bits |= 1u << (c - 'a');
        } else if (c >= '0' && c <= '9') {
            bits |= 1u << 26;
        } else {
            bits |= 1u << (27 + (c == ' ' ? 0 : c == '-' ? 1 : 2));
        }
    }
    return bits;
}

// The edit distance between a and b, counting an insertion, a deletion, a
// substitution or a swap of neighbours as one; above `limit`, limit + 1.
int Distance(std::string_view a, std::string_view b, int limit) {
    const auto n = a.size(), m = b.size();
    if (n > m + limit || m > n + limit) return limit + 1;
    constexpr std::size_t kRow = kLongestEnglish + 3;
    std::array<int, kRow> before{}, previous{}, current{};
    for (std::size_t j = 0; j <= m; ++j) previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = static_cast<int>(i);
        int best = current[0];
        for (std::size_t j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d = std::min(d, before[j - 2] + 1);
            }
            current[j] = d;
            best = std::min(best, d);
        }
        if (best > limit) return limit + 1;
        before = previous;
        previous = current;
    }
    return std::min(previous[m], limit + 1);
}

bool IsHan(char16_t c) { return c >= 0x3400 && c <= 0x9FFF; }

bool AllHan(std::u16string_view text) { return std::all_of(text.begin(), text.end(), IsHan); }

std::uint64_t ReadingHash(std::string_view reading) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : reading) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// An index row holds records: a 4-byte tag (an English term's signature, a
// Chinese term's reading hash), the term's place in the store's order
// (4 bytes), its length (1 byte) and its text as main stores it (masked UTF-8).
void PutRecord(std::string& blob, std::uint32_t tag, std::uint32_t order, std::string_view text) {
    for (std::uint32_t value : {tag, order}) {
        for (int shift = 0; shift < 32; shift += 8) blob += static_cast<char>(value >> shift);
    }
    blob += static_cast<char>(text.size());
    blob += text;
}

struct Record {
    std::uint32_t tag = 0;
    std::uint32_t order = 0;
    std::string_view text;
};

// The record at `at`, moving past it; false at the end or where the row is
// not whole (a file may hold anything).
bool NextRecord(std::string_view blob, std::size_t& at, Record& record) {
    if (blob.size() - at < 9) return false;
    auto word = [&](std::size_t from) {
        std::uint32_t value = 0;
        for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<std::uint8_t>(blob[from + k]);
        return value;
    };
    record.tag = word(at);
    record.order = word(at + 4);
    const std::size_t size = static_cast<std::uint8_t>(blob[at + 8]);
    if (blob.size() - at - 9 < size) return false;
    record.text = blob.substr(at + 9, size);
    at += 9 + size;
    return true;
}

std::u16string Unmasked(std::string_view stored) {
    return UnmaskText(utf8::Decode(stored), ShiftAmount);
}

// EnglishKey of a text as main stores it, into a caller's buffer without
// allocating: such a term masks to ASCII alone, so anything else is passed
// over at once. The key's length, or 0 when the text is no such term.
std::size_t EnglishKeyOfStored(std::string_view stored, char (&key)[kLongestEnglish]) {
    if (stored.size() < 3 || stored.size() > kLongestEnglish) return 0;
    int words = 1;
    for (std::size_t k = 0; k < stored.size(); ++k) {
        const auto byte = static_cast<unsigned char>(stored[k]);
        if (byte >= 0x80) return 0;
        char32_t c = UnmaskPoint(byte);
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        const bool alnum = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
        if (!alnum && c != U' ' && c != U'-' && c != U'\'' && c != U'.') return 0;
        if (k == 0 && !alnum) return 0;
        if (c == U' ') ++words;
        key[k] = static_cast<char>(c);
    }
    return words > kMostWords ? 0 : stored.size();
}

std::optional<std::string> EnglishKeyOfStored(std::string_view stored) {
    char key[kLongestEnglish];
    const std::size_t length = EnglishKeyOfStored(stored, key);
    if (length == 0) return std::nullopt;
    return std::string(key, length);
}

// A Chinese term as main stores it, unmasked into `term`; false when it is no
// term of 2 to kLongestChinese Han characters.
bool ChineseTermOfStored(std::string_view stored, std::u16string& term) {
    term.clear();
    if (stored.size() < 2 * 3 || stored.size() > kLongestChinese * 4) return false;
    for (std::size_t at = 0; at < stored.size();) {
        const auto cp = utf8::Next(stored, at);
        if (!cp) return false;
        const char32_t plain = UnmaskPoint(*cp);
        if (plain > 0xFFFF || !IsHan(static_cast<char16_t>(plain))) return false;
        term += static_cast<char16_t>(plain);
    }
    return term.size() >= 2 && term.size() <= kLongestChinese;
}

struct Candidate {
    int distance;
    std::uint32_t order;
    std::u16string term;
    bool operator<(const Candidate& other) const {
        return distance != other.distance ? distance < other.distance : order < other.order;
    }
};

std::vector<std::u16string> Best(std::vector<Candidate> candidates, std::size_t limit) {
    std::sort(candidates.begin(), candidates.end());
    std::vector<std::u16string> best;
    std::unordered_set<std::u16string> seen;
    for (auto& candidate : candidates) {
        if (best.size() == limit) break;
        if (seen.insert(candidate.term).second) best.push_back(std::move(candidate.term));
    }
    return best;
}

// Whether the index is there as real tables; a view or virtual table of the
// same name would run the file's own SQL.
Expected<bool> IndexPresent(Connection& connection) {
    auto schema = Statement::Prepare(
        connection,
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND rootpage > 0 AND name IN "
        "('main_terms', 'main_readings', 'main_homophones')");
    if (!schema) return schema.error();
    auto stepped = schema->step();
    if (!stepped) return stepped.error();
    return *stepped && schema->integer(0) == static_cast<std::int64_t>(std::size(kTables));
}

using CharacterReadings = std::unordered_map<char16_t, std::vector<std::string>>;

std::vector<std::string> Syllables(std::string_view reading) {
    std::vector<std::string> syllables;
    std::size_t at = 0;
    while (at < reading.size()) {
        const auto end = std::min(reading.find(' ', at), reading.size());
        if (end > at) syllables.emplace_back(reading.substr(at, end - at));
        at = end + 1;
    }
    return syllables;
}

// Each character's readings, most used first, from the words it is read in;
// a reading used in fewer than one in twenty of them is a rarity left out.
CharacterReadings FromWords(const Readings& readings) {
    std::unordered_map<char16_t, std::map<std::string, std::size_t>> counts;
    for (const auto& [word, wordReadings] : readings.words()) {
        for (const auto& reading : wordReadings) {
            const auto syllables = Syllables(reading);
            for (std::size_t k = 0; k < word.size(); ++k) ++counts[word[k]][syllables[k]];
        }
    }
    CharacterReadings characters;
    for (auto& [character, byReading] : counts) {
        std::vector<std::pair<std::size_t, std::string>> ranked;
        for (auto& [reading, count] : byReading) ranked.emplace_back(count, reading);
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        auto& kept = characters[character];
        for (auto& [count, reading] : ranked) {
            if (count * 20 < ranked.front().first) break;
            kept.push_back(std::move(reading));
        }
    }
    return characters;
}

Expected<CharacterReadings> KeptReadings(Connection& connection) {
    CharacterReadings characters;
    auto present = IndexPresent(connection);
    if (!present) return present.error();
    if (!*present) return characters;
    auto rows = Statement::Prepare(connection, "SELECT character, readings FROM main_readings");
    if (!rows) return rows.error();
    for (;;) {
        auto stepped = rows->step();
        if (!stepped) return stepped.error();
        if (!*stepped) return characters;
        const std::int64_t character = rows->integer(0);
        if (character < 0x3400 || character > 0x9FFF) continue;
        characters[static_cast<char16_t>(character)] = Syllables(rows->bytes(1));
    }
}

// A Chinese term's readings: the word's own where they are known, else each
// character's most used one; none when a character has no known reading.
std::vector<std::string> ReadingsOf(std::u16string_view term, const Readings* readings,
                                    const CharacterReadings& characters) {
    if (readings) {
        const auto found = readings->words().find(std::u16string(term));
        if (found != readings->words().end()) return found->second;
    }
    std::string reading;
    for (char16_t c : term) {
        const auto found = characters.find(c);
        if (found == characters.end() || found->second.empty()) return {};
        if (!reading.empty()) reading += ' ';
        reading += found->second.front();
    }
    return {std::move(reading)};
}

Expected<void> WriteRows(Connection& connection, std::string_view sql,
                         const std::map<std::int64_t, std::string>& rows) {
    auto insert = Statement::Prepare(connection, sql);
    if (!insert) return insert.error();
    for (const auto& [key, value] : rows) {
        insert->bind(1, key);
        insert->bindBlob(2, value);
        if (auto stored = insert->run(); !stored) return stored;
    }
    return {};
}

Expected<std::vector<std::u16string>> SuggestEnglish(Connection& connection,
                                                     std::u16string_view keyword,
                                                     std::size_t limit) {
    const auto key = EnglishKey(keyword);
    if (!key) return std::vector<std::u16string>();
    const int limitDistance = key->size() <= 4 ? 1 : 2;
    const std::uint32_t signature = Signature(*key);
    auto rows = Statement::Prepare(connection,
                                   "SELECT terms FROM main_terms WHERE length BETWEEN ?1 AND ?2");
    if (!rows) return rows.error();
    rows->bind(1, static_cast<std::int64_t>(key->size()) - limitDistance);
    rows->bind(2, static_cast<std::int64_t>(key->size()) + limitDistance);
    std::vector<Candidate> candidates;
    for (;;) {
        auto stepped = rows->step();
        if (!stepped) return stepped.error();
        if (!*stepped) break;
        const std::string_view blob = rows->blob(0);
        Record record;
        for (std::size_t at = 0; NextRecord(blob, at, record);) {
            if (std::popcount(record.tag ^ signature) > 2 * limitDistance) continue;
            char buffer[kLongestEnglish];
            const std::size_t length = EnglishKeyOfStored(record.text, buffer);
            if (length == 0) continue;
            const int distance = Distance(*key, std::string_view(buffer, length), limitDistance);
            if (distance == 0 || distance > limitDistance) continue;
            candidates.push_back({distance, record.order, Unmasked(record.text)});
        }
    }
    return Best(std::move(candidates), limit);
}

Expected<std::vector<std::u16string>> SuggestChinese(Connection& connection,
                                                     std::u16string_view keyword,
                                                     std::size_t limit) {
    if (keyword.size() < 2 || keyword.size() > kLongestChinese || !AllHan(keyword)) {
        return std::vector<std::u16string>();
    }
    std::vector<std::vector<std::string>> ways;
    {
        auto reading = Statement::Prepare(connection,
                                          "SELECT readings FROM main_readings WHERE character = ?1");
        if (!reading) return reading.error();
        for (char16_t c : keyword) {
            reading->bind(1, static_cast<std::int64_t>(c));
            auto stepped = reading->step();
            if (!stepped) return stepped.error();
            if (!*stepped) return std::vector<std::u16string>();
            auto syllables = Syllables(reading->bytes(0));
            reading->reset();
            if (syllables.empty()) return std::vector<std::u16string>();
            if (syllables.size() > kReadingsPerCharacter) syllables.resize(kReadingsPerCharacter);
            ways.push_back(std::move(syllables));
        }
    }
    auto bucket = Statement::Prepare(connection,
                                     "SELECT terms FROM main_homophones WHERE bucket = ?1");
    if (!bucket) return bucket.error();
    std::vector<Candidate> candidates;
    // Every combination of the characters' readings, most likely first, as an
    // odometer whose first wheel turns slowest.
    std::vector<std::size_t> wheel(ways.size(), 0);
    for (std::size_t tried = 0; tried < kMostCombinations; ++tried) {
        std::string reading;
        for (std::size_t k = 0; k < ways.size(); ++k) {
            if (k) reading += ' ';
            reading += ways[k][wheel[k]];
        }
        const std::uint64_t hash = ReadingHash(reading);
        bucket->bind(1, static_cast<std::int64_t>(hash % kReadingBuckets));
        auto stepped = bucket->step();
        if (!stepped) return stepped.error();
        if (*stepped) {
            const std::string_view blob = bucket->blob(0);
            Record record;
            for (std::size_t at = 0; NextRecord(blob, at, record);) {
                if (record.tag != static_cast<std::uint32_t>(hash >> 32)) continue;
                std::u16string term = Unmasked(record.text);
                if (term.size() != keyword.size()) continue;
                int differing = 0;
                for (std::size_t k = 0; k < term.size(); ++k) differing += term[k] != keyword[k];
                if (differing == 0 || differing > 2 ||
                    differing >= static_cast<int>(keyword.size())) {
                    continue;
                }
                candidates.push_back({differing, record.order, std::move(term)});
            }
        }
        bucket->reset();
        std::size_t k = ways.size();
        while (k > 0 && ++wheel[k - 1] == ways[k - 1].size()) wheel[--k] = 0;
        if (k == 0) break;
    }
    return Best(std::move(candidates), limit);
}

}  // namespace

Expected<EntryTerms> EntryTerms::Open(Connection& connection) {
    auto present = IndexPresent(connection);
    if (!present) return present.error();
    if (!*present) return EntryTerms(nullptr);
    auto inStep = SearchStructuresInStep(connection);
    if (!inStep) return inStep.error();
    return EntryTerms(*inStep ? &connection : nullptr);
}

Expected<std::optional<bool>> EntryTerms::holds(std::u16string_view term) {
    const auto key = EnglishKey(TrimSpaces(term));
    if (!m_connection || !key) return std::optional<bool>();
    auto bucket = Statement::Prepare(*m_connection, "SELECT terms FROM main_terms WHERE length = ?1");
    if (!bucket) return bucket.error();
    bucket->bind(1, static_cast<std::int64_t>(key->size()));
    auto stepped = bucket->step();
    if (!stepped) return stepped.error();
    if (!*stepped) return std::optional<bool>(false);
    const std::string_view blob = bucket->blob(0);
    const std::uint32_t signature = Signature(*key);
    Record record;
    for (std::size_t at = 0; NextRecord(blob, at, record);) {
        if (record.tag == signature && EnglishKeyOfStored(record.text) == key) {
            return std::optional<bool>(true);
        }
    }
    return std::optional<bool>(false);
}

bool Readings::add(std::u16string_view word, std::string_view syllables) {
    if (word.empty() || !AllHan(word)) return false;
    // Syllables of one to six letters, one space apart, one per character.
    std::size_t count = 0, letters = 0;
    for (char c : syllables) {
        if (c == ' ') {
            if (letters == 0) return false;
            letters = 0;
        } else if (c >= 'a' && c <= 'z' && letters < 6) {
            if (letters++ == 0) ++count;
        } else {
            return false;
        }
    }
    if (letters == 0 || count != word.size()) return false;
    auto& known = m_words[std::u16string(word)];
    if (std::find(known.begin(), known.end(), syllables) == known.end()) {
        known.emplace_back(syllables);
    }
    return true;
}

Expected<Readings> Readings::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"无法读取读音表：" + path};
    Readings readings;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto tab = line.find('\t');
        const std::u16string word =
            tab == std::string::npos ? std::u16string() : utf8::Decode(line.substr(0, tab));
        if (tab == std::string::npos || word.find(u'\uFFFD') != std::u16string::npos ||
            !readings.add(word, std::string_view(line).substr(tab + 1))) {
            return Error{"读音表第 " + std::to_string(number) +
                         " 行不是“词<TAB>拼音”（每字一个无声调的音节）：" + path};
        }
    }
    if (in.bad()) return Error{"无法读取读音表：" + path};
    return readings;
}

Expected<void> BuildSuggestionIndex(Connection& connection, const Readings* readings) {
    CharacterReadings characters;
    if (readings) {
        characters = FromWords(*readings);
    } else {
        auto kept = KeptReadings(connection);
        if (!kept) return kept.error();
        characters = std::move(*kept);
    }
    // Whatever holds the index's names now (a view, say) goes.
    if (auto dropped =
            DropSchemaObjects(connection, {"main_terms", "main_readings", "main_homophones"});
        !dropped) {
        return dropped;
    }
    for (const char* sql : {"CREATE TABLE main_terms (length INTEGER PRIMARY KEY, terms BLOB)",
                            "CREATE TABLE main_readings (character INTEGER PRIMARY KEY, readings "
                            "TEXT)",
                            "CREATE TABLE main_homophones (bucket INTEGER PRIMARY KEY, terms "
                            "BLOB)"}) {
        if (auto made = connection.Execute(sql); !made) return made;
    }

    std::map<std::int64_t, std::string> english, chinese;
    std::unordered_set<std::string> englishSeen;
    std::unordered_set<std::u16string> chineseSeen;
    std::u16string term;
    auto rows = Statement::Prepare(connection, "SELECT en, cn FROM main ORDER BY rowid");
    if (!rows) return rows.error();
    for (std::uint32_t order = 0;; ++order) {
        auto stepped = rows->step();
        if (!stepped) return stepped.error();
        if (!*stepped) break;
        if (const std::string_view stored = rows->bytes(0); true) {
            const auto key = EnglishKeyOfStored(stored);
            if (key && englishSeen.insert(*key).second) {
                PutRecord(english[static_cast<std::int64_t>(key->size())], Signature(*key), order,
                          stored);
            }
        }
        if (const std::string_view stored = rows->bytes(1); true) {
            if (ChineseTermOfStored(stored, term) && chineseSeen.insert(term).second) {
                for (const std::string& reading : ReadingsOf(term, readings, characters)) {
                    const std::uint64_t hash = ReadingHash(reading);
                    PutRecord(chinese[static_cast<std::int64_t>(hash % kReadingBuckets)],
                              static_cast<std::uint32_t>(hash >> 32), order, stored);
                }
            }
        }
    }

    std::map<std::int64_t, std::string> characterRows;
    for (const auto& [character, syllables] : characters) {
        std::string joined;
        for (const auto& syllable : syllables) joined += (joined.empty() ? "" : " ") + syllable;
        characterRows.emplace(character, std::move(joined));
    }
    auto written = WriteRows(connection, "INSERT INTO main_terms (length, terms) VALUES (?1, ?2)",
                             english);
    if (written) {
        written = WriteRows(connection,
                            "INSERT INTO main_readings (character, readings) VALUES (?1, "
                            "CAST(?2 AS TEXT))",
                            characterRows);
    }
    if (written) {
        written = WriteRows(
            connection, "INSERT INTO main_homophones (bucket, terms) VALUES (?1, ?2)", chinese);
    }
    return written;
}

Expected<std::vector<std::u16string>> Suggest(Connection& connection, std::u16string_view keyword,
                                              std::size_t limit) {
    const std::u16string_view trimmed = TrimSpaces(keyword);
    if (trimmed.empty() || limit == 0) return std::vector<std::u16string>();
    // One read transaction: the checks and the index see the same file.
    if (auto begun = connection.Execute("BEGIN"); !begun) return begun.error();
    auto suggested = [&]() -> Expected<std::vector<std::u16string>> {
        auto present = IndexPresent(connection);
        if (!present) return present.error();
        if (!*present) return std::vector<std::u16string>();
        auto inStep = SearchStructuresInStep(connection);
        if (!inStep) return inStep.error();
        if (!*inStep) return std::vector<std::u16string>();
        return trimmed.front() <= u'~' ? SuggestEnglish(connection, trimmed, limit)
                                       : SuggestChinese(connection, trimmed, limit);
    }();
    connection.Execute("COMMIT");
    return suggested;
}

}  // namespace torvik
