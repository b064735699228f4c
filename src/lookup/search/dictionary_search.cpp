// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/dictionary_search.h"

#include <string>
#include <vector>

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

// A change to main made by another program after the last import marks the
// structures stale: these triggers, made with them, put the pair index's key
// -1 in (the pairs' keys are never negative). Our own connections run no
// trigger, so an import's rows leave no mark.
constexpr const char* kMarkers[][2] = {
    {"main_changed_insert",
     "CREATE TRIGGER main_changed_insert AFTER INSERT ON main BEGIN INSERT OR REPLACE INTO "
     "main_bigrams (key, rows, list) VALUES (-1, 0, x''); END"},
    {"main_changed_update",
     "CREATE TRIGGER main_changed_update AFTER UPDATE ON main BEGIN INSERT OR REPLACE INTO "
     "main_bigrams (key, rows, list) VALUES (-1, 0, x''); END"},
    {"main_changed_delete",
     "CREATE TRIGGER main_changed_delete AFTER DELETE ON main BEGIN INSERT OR REPLACE INTO "
     "main_bigrams (key, rows, list) VALUES (-1, 0, x''); END"},
};

// The range of main's rowids, when the structures may be used for it.
struct Bounds {
    std::int64_t low = 0;
    std::int64_t high = 0;
};

// Whether the structures are real tables (not views, not virtual), beside
// the three triggers exactly as made; all from the schema, reading no data.
Expected<bool> StructuresPresent(Connection& connection) {
    auto schema = Statement::Prepare(
        connection,
        "SELECT name, type, rootpage, tbl_name, sql FROM sqlite_master WHERE name COLLATE NOCASE "
        "IN ('main_bigrams', 'main_blocks', 'main_changed_insert', 'main_changed_update', "
        "'main_changed_delete')");
    if (!schema) return schema.error();
    int found = 0;
    for (;;) {
        auto stepped = schema->step();
        if (!stepped) return stepped.error();
        if (!*stepped) return found == 5;
        const std::string_view name = schema->bytes(0);
        const std::string_view type = schema->bytes(1);
        bool ours = false;
        if (name == "main_bigrams" || name == "main_blocks") {
            ours = type == "table" && schema->integer(2) > 0;
        }
        for (const auto& [trigger, sql] : kMarkers) {
            ours = ours || (name == trigger && type == "trigger" && schema->bytes(3) == "main" &&
                            schema->bytes(4) == sql);
        }
        if (!ours) return false;
        ++found;
    }
}

// The bounds of main's rowids when the structures are in step with main as
// far as the schema and a few keys tell: present, unmarked, the blocks ending
// at main's last rowid (or at `indexedUpTo`, in an import), and no column of
// main hiding the real rowid.
Expected<std::optional<Bounds>> InStepBounds(Connection& connection,
                                             std::optional<std::int64_t> indexedUpTo = {}) {
    auto present = StructuresPresent(connection);
    if (!present) return present.error();
    if (!*present) return std::optional<Bounds>();
    auto state = Statement::Prepare(
        connection,
        "SELECT (SELECT coalesce(max(last), 0) FROM main_blocks), "
        "(SELECT coalesce(min(rowid), 0) FROM main), (SELECT coalesce(max(rowid), 0) FROM main), "
        "EXISTS (SELECT 1 FROM main_bigrams WHERE key = -1), "
        "(SELECT count(*) FROM pragma_table_info('main') WHERE name COLLATE NOCASE IN "
        "('rowid', 'oid', '_rowid_'))");
    if (!state) return state.error();
    auto stepped = state->step();
    if (!stepped) return stepped.error();
    const Bounds bounds{state->integer(1), indexedUpTo.value_or(state->integer(2))};
    if (!*stepped || state->integer(0) != bounds.high || state->integer(3) != 0 ||
        state->integer(4) != 0) {
        return std::optional<Bounds>();
    }
    return std::optional<Bounds>(bounds);
}

// Hands each row that `match` accepts to the sink.
class Matcher {
  public:
    Matcher(bool chinese, const KeywordMatch& match, RowSink& sink)
        : m_chinese(chinese), m_match(match), m_sink(sink) {}
    void offer(std::int64_t rowid, const std::optional<std::string_view>& en,
               const std::optional<std::string_view>& cn) {
        const auto& searched = m_chinese ? cn : en;
        const auto& other = m_chinese ? en : cn;
        // A column without a value never matches, as LIKE gives it no truth.
        if (searched && m_match.matches(*searched)) {
            m_sink.row(rowid, *searched, other.value_or(""));
        }
    }

  private:
    bool m_chinese;
    const KeywordMatch& m_match;
    RowSink& m_sink;
};

// Dictionaries without the search structures: every row of main.
Expected<void> ScanMain(Connection& connection, Matcher& matcher) {
    auto rows = Statement::Prepare(connection, "SELECT en, cn, rowid FROM main");
    if (!rows) return rows.error();
    for (;;) {
        auto stepped = rows->step();
        if (!stepped) return stepped.error();
        if (!*stepped) return {};
        auto column = [&](int i) -> std::optional<std::string_view> {
            if (rows->isNull(i)) return std::nullopt;
            return rows->bytes(i);
        };
        matcher.offer(rows->integer(2), column(0), column(1));
    }
}

// Every row, block by block.
Expected<void> ScanBlocks(text_blocks::Reader& blocks, Matcher& matcher) {
    text_blocks::Row row;
    for (auto more = blocks.seek(INT64_MIN);; more = blocks.nextBlock()) {
        if (!more) return more.error();
        if (!*more) return {};
        while (blocks.next(row)) matcher.offer(row.rowid, row.en, row.cn);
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
            matcher.offer(row.rowid, row.en, row.cn);
            ++wanted;
        }
    }
    return {};
}

// Reads with the structures; false when they turn out to be out of step.
Expected<bool> SearchStructures(Connection& connection, bool chinese, const KeywordMatch& match,
                                Matcher& matcher, Bounds bounds, SearchPath& path) {
    auto blocks = text_blocks::Reader::Open(connection, bounds.low, bounds.high);
    if (!blocks) return blocks.error();
    const auto keys =
        match.needle()
            ? bigram_index::KeysOf(chinese ? bigram_index::kCn : bigram_index::kEn, *match.needle())
            : std::nullopt;
    if (!keys) {
        path = SearchPath::kBlocks;
        if (auto scanned = ScanBlocks(*blocks, matcher); !scanned) return scanned.error();
        return blocks->inStep();
    }
    auto candidates = bigram_index::Candidates(connection, *keys, bounds.low, bounds.high);
    if (!candidates) return candidates.error();
    if (!*candidates) return false;
    path = SearchPath::kPairIndex;
    if (auto read = ReadCandidates(*blocks, **candidates, matcher); !read) return read.error();
    return blocks->inStep();
}

Expected<void> Search(Connection& connection, bool chinese, const KeywordMatch& match,
                      RowSink& sink, SearchPath& path) {
    Matcher matcher(chinese, match, sink);
    path = SearchPath::kMain;
    auto bounds = InStepBounds(connection);
    if (!bounds) return bounds.error();
    if (*bounds) {
        auto done = SearchStructures(connection, chinese, match, matcher, **bounds, path);
        if (!done) return done.error();
        if (*done) return {};
        sink.clear();
        path = SearchPath::kMain;
    }
    return ScanMain(connection, matcher);
}

}  // namespace

Expected<void> FindRows(Connection& connection, std::string_view column,
                        std::u16string_view maskedKeyword, RowSink& sink, SearchPath* path) {
    const KeywordMatch match(maskedKeyword);
    // One read transaction: every query of the lookup sees the same rows.
    if (auto begun = connection.Execute("BEGIN"); !begun) return begun;
    SearchPath taken = SearchPath::kMain;
    auto found = Search(connection, column == "cn", match, sink, taken);
    if (path) *path = taken;
    connection.Execute("COMMIT");
    return found;
}

bool HasSearchIndex(Connection& connection) {
    auto tables = SingleInteger(
        connection,
        "SELECT count(*) FROM sqlite_master WHERE name IN ('main_bigrams', 'main_blocks')");
    return tables && *tables == 2;
}

Expected<bool> SearchStructuresInStep(Connection& connection) {
    auto bounds = InStepBounds(connection);
    if (!bounds) return bounds.error();
    return bounds->has_value();
}

Expected<std::int64_t> LastRowid(Connection& connection) {
    return SingleInteger(connection, "SELECT coalesce(max(rowid), 0) FROM main");
}

namespace {

// Whether the structures up to `indexedUpTo` are exactly as an import writes
// them: in step by InStepBounds, and every block and list passing the checks
// a lookup makes on those it reads.
Expected<bool> FullyInStep(Connection& connection, std::int64_t indexedUpTo) {
    auto bounds = InStepBounds(connection, indexedUpTo);
    if (!bounds) return bounds.error();
    if (!*bounds) return false;
    auto blocks = text_blocks::Reader::Open(connection, (*bounds)->low, (*bounds)->high);
    if (!blocks) return blocks.error();
    for (auto more = blocks->seek(INT64_MIN);; more = blocks->nextBlock()) {
        if (!more) return more.error();
        if (!*more) break;
    }
    if (!blocks->inStep()) return false;
    return bigram_index::ListsInStep(connection, (*bounds)->low, (*bounds)->high);
}

// A column of main named like the rowid hides it: the structures cannot name rows.
Expected<bool> RowidHidden(Connection& connection) {
    auto count = SingleInteger(connection,
                               "SELECT count(*) FROM pragma_table_info('main') WHERE name COLLATE "
                               "NOCASE IN ('rowid', 'oid', '_rowid_')");
    if (!count) return count.error();
    return *count != 0;
}

}  // namespace

Expected<void> UpdateSearchIndex(Connection& connection, std::int64_t afterRowid) {
    if (afterRowid != 0) {
        auto inStep = FullyInStep(connection, afterRowid);
        if (!inStep) return inStep.error();
        if (!*inStep) afterRowid = 0;
    }
    if (afterRowid == 0) {
        // From scratch, whatever holds the names now (a view, say); the
        // trigram index of earlier versions goes too.
        if (auto dropped = DropSchemaObjects(
                connection, {"main_bigrams", "main_blocks", "main_en_index", "main_cn_index",
                             "main_changed_insert", "main_changed_update", "main_changed_delete"});
            !dropped) {
            return dropped;
        }
        auto hidden = RowidHidden(connection);
        if (!hidden) return hidden.error();
        if (*hidden) return {};  // lookups read main itself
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
    if (auto written = pairs.write(connection); !written) return written;
    if (afterRowid == 0) {
        for (const auto& [name, sql] : kMarkers) {
            if (auto made = connection.Execute(sql); !made) return made;
        }
    }
    return {};
}

}  // namespace torvik
