// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/bigram_index.h"

#include <algorithm>
#include <numeric>

#include "codepage/utf8.h"
#include "search/keyword_match.h"
#include "search/varint.h"
#include "store/store.h"

namespace torvik::bigram_index {
namespace {

// The index's characters: a lead byte with the continuation bytes it
// announces is one character, any other byte one of its own (numbered past
// Unicode). A needle that starts and ends on whole characters is cut into the
// same characters wherever a text holds it, so its pairs are among the text's.
// Masked ASCII letters are folded, as the match folds them.
constexpr std::uint32_t kLoneByte = 0x110000;

std::uint32_t NextCharacter(const std::uint8_t*& at, const std::uint8_t* end, bool& whole) {
    const auto c = utf8::NextByStructure(at, end);
    whole = c.has_value();
    if (!c) return kLoneByte + at[-1];
    return *c < 0x80 ? FoldMaskedByte(static_cast<std::uint8_t>(*c)) : *c;
}

std::uint64_t KeyOf(Column column, std::uint32_t first, std::uint32_t second) {
    return static_cast<std::uint64_t>(column) << 42 | static_cast<std::uint64_t>(first) << 21 |
           second;
}

// Calls f(key) for each adjacent pair of a text's characters.
template <class F>
void ForEachPair(Column column, std::string_view text, F&& f) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto* end = at + text.size();
    bool whole = true;
    if (at == end) return;
    std::uint32_t previous = NextCharacter(at, end, whole);
    while (at < end) {
        const std::uint32_t current = NextCharacter(at, end, whole);
        f(KeyOf(column, previous, current));
        previous = current;
    }
}

// Reads a list's rowids front to back. It stops, broken, at bytes that end
// inside a number, at a rowid that does not rise or leaves [low, high].
class ListReader {
  public:
    ListReader(std::string_view list, std::int64_t low = INT64_MIN, std::int64_t high = INT64_MAX)
        : m_at(reinterpret_cast<const std::uint8_t*>(list.data())),
          m_end(m_at + list.size()),
          m_low(low),
          m_high(high) {}
    bool next(std::int64_t& rowid) {
        if (m_at == m_end) return false;
        std::uint64_t value = 0;
        bool ok = varint::Get(m_at, m_end, value);
        if (ok && m_count == 0) {
            m_rowid = varint::UnZigZag(value);
        } else if (ok) {
            ok = value != 0 && value <= static_cast<std::uint64_t>(INT64_MAX) &&
                 !__builtin_add_overflow(m_rowid, static_cast<std::int64_t>(value), &m_rowid);
        }
        if (!ok || m_rowid < m_low || m_rowid > m_high) {
            m_broken = true;
            m_at = m_end;
            return false;
        }
        ++m_count;
        rowid = m_rowid;
        return true;
    }
    /// Reads the rest; true when the whole list held `rows` rowids, unbroken.
    bool finish(std::int64_t rows) {
        for (std::int64_t rowid; next(rowid);) {
        }
        return !m_broken && rows >= 0 && m_count == static_cast<std::uint64_t>(rows);
    }

  private:
    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
    std::int64_t m_low;
    std::int64_t m_high;
    std::int64_t m_rowid = 0;
    std::uint64_t m_count = 0;
    bool m_broken = false;
};

// A handful of candidates costs less to check than another long list to read.
constexpr std::size_t kFewCandidates = 8;
// Another list is read while it is at most this many times as long as the
// candidates left: reading a rowid costs far less than checking a row.
constexpr std::uint64_t kListToCandidates = 1024;

}  // namespace

Builder::Builder() : m_keys(1 << 16, 0), m_lists(1 << 16, 0) {}

std::uint32_t& Builder::slotOf(std::uint64_t key) {
    const std::size_t mask = m_keys.size() - 1;
    for (std::size_t slot = (key * 0x9E3779B97F4A7C15ull) >> 20 & mask;; slot = (slot + 1) & mask) {
        if (m_keys[slot] == key + 1) return m_lists[slot];
        if (m_keys[slot] == 0) {
            if (m_list.size() * 2 >= m_keys.size()) {
                grow();
                return slotOf(key);
            }
            m_keys[slot] = key + 1;
            m_lists[slot] = static_cast<std::uint32_t>(m_list.size());
            m_list.emplace_back();
            m_listKey.push_back(key);
            return m_lists[slot];
        }
    }
}

void Builder::grow() {
    std::vector<std::uint64_t> keys(m_keys.size() * 2, 0);
    std::vector<std::uint32_t> lists(keys.size(), 0);
    const std::size_t mask = keys.size() - 1;
    for (std::uint32_t index = 0; index < m_listKey.size(); ++index) {
        const std::uint64_t key = m_listKey[index];
        std::size_t slot = (key * 0x9E3779B97F4A7C15ull) >> 20 & mask;
        while (keys[slot] != 0) slot = (slot + 1) & mask;
        keys[slot] = key + 1;
        lists[slot] = index;
    }
    m_keys.swap(keys);
    m_lists.swap(lists);
}

void Builder::add(Column column, std::int64_t rowid, std::string_view stored) {
    ForEachPair(column, stored, [&](std::uint64_t key) {
        List& list = m_list[slotOf(key)];
        if (list.rows == 0) {
            list.first = rowid;
        } else if (list.last == rowid) {
            return;  // the pair again in the same row
        } else {
            varint::Put(list.gaps,
                        static_cast<std::uint64_t>(rowid) - static_cast<std::uint64_t>(list.last));
        }
        list.last = rowid;
        ++list.rows;
    });
}

Expected<void> Builder::write(Connection& connection) {
    if (auto made = connection.Execute(
            "CREATE TABLE IF NOT EXISTS main_bigrams "
            "(key INTEGER PRIMARY KEY, rows INTEGER NOT NULL, list BLOB NOT NULL)");
        !made) {
        return made;
    }
    auto any = Statement::Prepare(connection, "SELECT EXISTS (SELECT 1 FROM main_bigrams)");
    if (!any) return any.error();
    if (auto stepped = any->step(); !stepped) return stepped.error();
    const bool merge = any->integer(0) != 0;
    auto find =
        Statement::Prepare(connection, "SELECT rows, list FROM main_bigrams WHERE key = ?1");
    auto put = Statement::Prepare(
        connection, "INSERT OR REPLACE INTO main_bigrams (key, rows, list) VALUES (?1, ?2, ?3)");
    if (!find) return find.error();
    if (!put) return put.error();

    // Ascending keys: each row lands at the end of the table's tree.
    std::vector<std::uint32_t> order(m_list.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return m_listKey[a] < m_listKey[b]; });
    std::string blob;
    for (const std::uint32_t index : order) {
        const List& list = m_list[index];
        const auto key = static_cast<std::int64_t>(m_listKey[index]);
        std::uint64_t rows = list.rows;
        blob.clear();
        if (merge) {
            find->bind(1, key);
            auto found = find->step();
            if (!found) return found.error();
            if (*found) {
                rows += static_cast<std::uint64_t>(find->integer(0));
                blob = find->blob(1);
                ListReader reader(blob);
                std::int64_t last = 0;
                for (std::int64_t rowid; reader.next(rowid);) last = rowid;
                // The import checked the lists before adding (ListsInStep):
                // the new rows all come after this one.
                varint::Put(blob, static_cast<std::uint64_t>(list.first) -
                                      static_cast<std::uint64_t>(last));
            }
            find->reset();
        }
        if (blob.empty()) varint::Put(blob, varint::ZigZag(list.first));
        blob += list.gaps;
        put->bind(1, key);
        put->bind(2, static_cast<std::int64_t>(rows));
        put->bindBlob(3, blob);
        auto stored = put->step();
        put->reset();
        if (!stored) return stored.error();
    }
    return {};
}

std::optional<std::vector<std::uint64_t>> KeysOf(Column column, std::string_view foldedNeedle) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(foldedNeedle.data());
    const auto* end = at + foldedNeedle.size();
    std::vector<std::uint32_t> characters;
    while (at < end) {
        bool whole = true;
        characters.push_back(NextCharacter(at, end, whole));
        if (!whole) return std::nullopt;
    }
    if (characters.size() < 2) return std::nullopt;
    std::vector<std::uint64_t> keys;
    for (std::size_t i = 1; i < characters.size(); ++i) {
        keys.push_back(KeyOf(column, characters[i - 1], characters[i]));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

Expected<std::optional<LookupArray<std::int64_t>>> Candidates(
    Connection& connection, const std::vector<std::uint64_t>& keys, std::int64_t low,
    std::int64_t high) {
    using Rows = std::optional<LookupArray<std::int64_t>>;
    auto count = Statement::Prepare(connection, "SELECT rows FROM main_bigrams WHERE key = ?1");
    if (!count) return count.error();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> lists;  // rows, key
    for (const std::uint64_t key : keys) {
        count->bind(1, static_cast<std::int64_t>(key));
        auto found = count->step();
        if (!found) return found.error();
        // A pair no row holds: no row holds the keyword.
        if (!*found) return Rows(LookupArray<std::int64_t>());
        lists.emplace_back(static_cast<std::uint64_t>(count->integer(0)), key);
        count->reset();
    }
    std::sort(lists.begin(), lists.end());

    auto read = Statement::Prepare(connection, "SELECT list FROM main_bigrams WHERE key = ?1");
    if (!read) return read.error();
    LookupArray<std::int64_t> rows;
    for (std::size_t k = 0; k < lists.size(); ++k) {
        if (k > 0 &&
            (rows.size() <= kFewCandidates || lists[k].first > rows.size() * kListToCandidates)) {
            break;
        }
        read->bind(1, static_cast<std::int64_t>(lists[k].second));
        auto found = read->step();
        if (!found) return found.error();
        ListReader reader(*found ? read->blob(0) : std::string_view(), low, high);
        std::int64_t rowid = 0;
        if (k == 0) {
            while (reader.next(rowid)) rows.push_back(rowid);
        } else {
            // Keep the rows this list holds too.
            std::size_t kept = 0;
            bool more = reader.next(rowid);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::int64_t row = rows[i];
                while (more && rowid < row) more = reader.next(rowid);
                if (!more) break;
                if (rowid == row) rows[kept++] = row;
            }
            rows.commit(rows.data() + kept);
        }
        if (!reader.finish(static_cast<std::int64_t>(lists[k].first))) return Rows();
        read->reset();
    }
    return Rows(std::move(rows));
}

Expected<bool> ListsInStep(Connection& connection, std::int64_t low, std::int64_t high) {
    auto lists =
        Statement::Prepare(connection, "SELECT rows, list FROM main_bigrams WHERE key >= 0");
    if (!lists) return lists.error();
    for (;;) {
        auto stepped = lists->step();
        if (!stepped) return stepped.error();
        if (!*stepped) return true;
        if (!ListReader(lists->blob(1), low, high).finish(lists->integer(0))) return false;
    }
}

}  // namespace torvik::bigram_index
