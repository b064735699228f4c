// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/dictionary_search.h"

#include "search/bigram_index.h"
#include "search/keyword_match.h"
#include "search/text_blocks.h"
#include "store/store.h"

namespace torvik {
namespace {

Expected<std::int64_t> SingleInteger(Connection& connection, std::string_view sql) {
    auto query = Statement::Prepare(connection, sql);
    if (!query) return query.error();
    auto stepped = query->step();
    if (!stepped) return stepped.error();
    return *stepped ? query->integer(0) : 0;
}

// The last rowid the blocks hold; every row of main up to it is in them and
// in the pair index, as the import writes both with the rows.
Expected<std::int64_t> LastIndexedRowid(Connection& connection) {
    return SingleInteger(connection, "SELECT coalesce(max(last), 0) FROM main_blocks");
}

// Hands each row that `match` accepts to the sink.
class Matcher {
  public:
    Matcher(bool chinese, const KeywordMatch& match, RowSink& sink)
        : m_chinese(chinese), m_match(match), m_sink(sink) {}
    void offer(const std::optional<std::string_view>& en,
               const std::optional<std::string_view>& cn) {
        const auto& searched = m_chinese ? cn : en;
        const auto& other = m_chinese ? en : cn;
        // A column without a value never matches, as LIKE gives it no truth.
        if (searched && m_match.matches(*searched)) m_sink.row(*searched, other.value_or(""));
    }

  private:
    bool m_chinese;
    const KeywordMatch& m_match;
    RowSink& m_sink;
};

// Dictionaries without the search structures: every row of main.
Expected<void> ScanMain(Connection& connection, Matcher& matcher) {
    auto rows = Statement::Prepare(connection, "SELECT en, cn FROM main");
    if (!rows) return rows.error();
    for (;;) {
        auto stepped = rows->step();
        if (!stepped) return stepped.error();
        if (!*stepped) return {};
        auto column = [&](int i) -> std::optional<std::string_view> {
            if (rows->isNull(i)) return std::nullopt;
            return rows->bytes(i);
        };
        matcher.offer(column(0), column(1));
    }
}

// Every row, block by block.
Expected<void> ScanBlocks(text_blocks::Reader& blocks, Matcher& matcher) {
    text_blocks::Row row;
    for (auto more = blocks.seek(INT64_MIN);; more = blocks.nextBlock()) {
        if (!more) return more.error();
        if (!*more) return {};
        while (blocks.next(row)) matcher.offer(row.en, row.cn);
    }
}

// The candidate rows (ascending), from the blocks that hold them.
Expected<void> ReadCandidates(text_blocks::Reader& blocks,
                              const LookupArray<std::int64_t>& candidates, Matcher& matcher) {
    text_blocks::Row row;
    bool inBlock = false;
    for (auto wanted = candidates.begin(); wanted != candidates.end();) {
        if (!inBlock || *wanted > blocks.blockLast()) {
            // Close candidates lie in the next block; for far ones, seek.
            auto more = inBlock ? blocks.nextBlock() : blocks.seek(*wanted);
            if (more && *more && blocks.blockLast() < *wanted) more = blocks.seek(*wanted);
            if (!more) return more.error();
            if (!*more) return {};
            inBlock = true;
        }
        if (!blocks.nextFrom(*wanted, row)) {
            // The block ended before them: rows the blocks lack.
            while (wanted != candidates.end() && *wanted <= blocks.blockLast()) ++wanted;
            continue;
        }
        while (wanted != candidates.end() && *wanted < row.rowid) ++wanted;
        if (wanted != candidates.end() && *wanted == row.rowid) {
            matcher.offer(row.en, row.cn);
            ++wanted;
        }
    }
    return {};
}

Expected<void> Search(Connection& connection, bool chinese, const KeywordMatch& match,
                      RowSink& sink) {
    Matcher matcher(chinese, match, sink);
    if (!HasSearchIndex(connection)) return ScanMain(connection, matcher);
    auto indexed = LastIndexedRowid(connection);
    if (!indexed) return indexed.error();
    auto last = LastRowid(connection);
    if (!last) return last.error();
    // Rows that some other program added behind the structures' back.
    if (*indexed != *last) return ScanMain(connection, matcher);

    auto blocks = text_blocks::Reader::Open(connection);
    if (!blocks) return blocks.error();
    const auto keys =
        match.needle()
            ? bigram_index::KeysOf(chinese ? bigram_index::kCn : bigram_index::kEn, *match.needle())
            : std::nullopt;
    if (!keys) return ScanBlocks(*blocks, matcher);
    auto candidates = bigram_index::Candidates(connection, *keys);
    if (!candidates) return candidates.error();
    return ReadCandidates(*blocks, *candidates, matcher);
}

}  // namespace

Expected<void> FindRows(Connection& connection, std::string_view column,
                        std::u16string_view maskedKeyword, RowSink& sink) {
    const KeywordMatch match(maskedKeyword);
    // A lookup reads each page once: copying it into a few reused buffers
    // costs less than a fault on every mapped page.
    for (const char* pragma : {"PRAGMA mmap_size=0", "PRAGMA cache_size=16"}) {
        if (auto set = connection.Execute(pragma); !set) return set;
    }
    // One read transaction: every query of the lookup sees the same rows.
    if (auto begun = connection.Execute("BEGIN"); !begun) return begun;
    auto found = Search(connection, column == "cn", match, sink);
    connection.Execute("COMMIT");
    return found;
}

bool HasSearchIndex(Connection& connection) {
    auto tables = SingleInteger(
        connection,
        "SELECT count(*) FROM sqlite_master WHERE name IN ('main_bigrams', 'main_blocks')");
    return tables && *tables == 2;
}

Expected<std::int64_t> LastRowid(Connection& connection) {
    return SingleInteger(connection, "SELECT coalesce(max(rowid), 0) FROM main");
}

Expected<void> UpdateSearchIndex(Connection& connection, std::int64_t afterRowid) {
    if (HasSearchIndex(connection)) {
        auto indexed = LastIndexedRowid(connection);
        if (!indexed) return indexed.error();
        if (*indexed != afterRowid) afterRowid = 0;
    } else {
        afterRowid = 0;
    }
    if (afterRowid == 0) {
        // From scratch; the trigram index of earlier versions goes too.
        for (const char* sql :
             {"DROP TABLE IF EXISTS main_bigrams", "DROP TABLE IF EXISTS main_blocks",
              "DROP TABLE IF EXISTS main_en_index", "DROP TABLE IF EXISTS main_cn_index"}) {
            if (auto dropped = connection.Execute(sql); !dropped) return dropped;
        }
    }
    auto blocks = text_blocks::Writer::Open(connection);
    if (!blocks) return blocks.error();
    bigram_index::Builder pairs;
    // From scratch: every row, whatever its rowid.
    auto rows = Statement::Prepare(
        connection, afterRowid == 0 ? "SELECT rowid, en, cn FROM main ORDER BY rowid"
                                    : "SELECT rowid, en, cn FROM main WHERE rowid > ?1 "
                                      "ORDER BY rowid");
    if (!rows) return rows.error();
    if (afterRowid != 0) rows->bind(1, afterRowid);
    text_blocks::Row row;
    for (;;) {
        auto stepped = rows->step();
        if (!stepped) return stepped.error();
        if (!*stepped) break;
        row.rowid = rows->integer(0);
        row.en = rows->isNull(1) ? std::nullopt : std::optional(rows->bytes(1));
        row.cn = rows->isNull(2) ? std::nullopt : std::optional(rows->bytes(2));
        if (auto added = blocks->add(row); !added) return added;
        if (row.en) pairs.add(bigram_index::kEn, row.rowid, *row.en);
        if (row.cn) pairs.add(bigram_index::kCn, row.rowid, *row.cn);
    }
    if (auto finished = blocks->finish(); !finished) return finished;
    return pairs.write(connection);
}

}  // namespace torvik
