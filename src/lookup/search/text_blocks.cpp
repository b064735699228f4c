// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/text_blocks.h"

#include <algorithm>

#include "search/varint.h"
#include "store/store.h"

namespace torvik::text_blocks {
namespace {

// A row of the blocks table keeps its blob on its page, without overflow
// pages, when the blob leaves room for the cell's header. About 4 KB: a lookup
// with a few candidates walks a few small blocks, a scan reads many of them.
constexpr std::size_t kPageOverhead = 48;
constexpr std::size_t kBlockBytes = 4096 - kPageOverhead;

// A column's value: 0 for none, else its length plus one, then its bytes.
void PutText(std::string& out, const std::optional<std::string_view>& text) {
    if (!text) {
        varint::Put(out, 0);
        return;
    }
    varint::Put(out, text->size() + 1);
    out += *text;
}

// Reads a column's value; false when the block ends inside it.
inline bool GetText(const std::uint8_t*& at, const std::uint8_t* end,
                    std::optional<std::string_view>& text) {
    std::uint64_t length = 0;
    if (!varint::Get(at, end, length)) return false;
    if (length == 0) {
        text.reset();
        return true;
    }
    if (static_cast<std::uint64_t>(end - at) < length - 1) return false;
    text.emplace(reinterpret_cast<const char*>(at), length - 1);
    at += length - 1;
    return true;
}

// Passes over a column's value; false when the block ends inside it.
inline bool SkipText(const std::uint8_t*& at, const std::uint8_t* end) {
    std::uint64_t length = 0;
    if (!varint::Get(at, end, length)) return false;
    if (length > 0 && static_cast<std::uint64_t>(end - at) < length - 1) return false;
    at += length > 0 ? length - 1 : 0;
    return true;
}

// The rowid after `rowid` by a gap, as the import wrote it: false when the
// gap is zero or the sum leaves the 64-bit range.
inline bool Advance(std::int64_t& rowid, std::uint64_t gap) {
    return gap != 0 && gap <= static_cast<std::uint64_t>(INT64_MAX) &&
           !__builtin_add_overflow(rowid, static_cast<std::int64_t>(gap), &rowid);
}

}  // namespace

Expected<Writer> Writer::Open(Connection& connection) {
    if (auto made = connection.Execute("CREATE TABLE IF NOT EXISTS main_blocks (last INTEGER "
                                       "PRIMARY KEY, rows BLOB NOT NULL)");
        !made) {
        return made.error();
    }
    auto pageSize = Statement::Prepare(connection, "PRAGMA page_size");
    if (!pageSize) return pageSize.error();
    if (auto stepped = pageSize->step(); !stepped) return stepped.error();
    const auto page = static_cast<std::size_t>(pageSize->integer(0));
    auto insert =
        Statement::Prepare(connection, "INSERT INTO main_blocks (last, rows) VALUES (?1, ?2)");
    if (!insert) return insert.error();
    return Writer(
        std::move(*insert),
        std::min(kBlockBytes, page > 2 * kPageOverhead ? page - kPageOverhead : page / 2));
}

Expected<void> Writer::add(const Row& row) {
    // Each row: its gap to the block's previous row (the first row's rowid
    // itself, zigzagged), then en and cn.
    m_record.clear();
    varint::Put(m_record, m_block.empty() ? varint::ZigZag(row.rowid)
                                          : static_cast<std::uint64_t>(row.rowid) -
                                                static_cast<std::uint64_t>(m_last));
    PutText(m_record, row.en);
    PutText(m_record, row.cn);
    if (!m_block.empty() && m_block.size() + m_record.size() > m_blockBytes) {
        if (auto flushed = flush(); !flushed) return flushed;
        m_record.clear();
        varint::Put(m_record, varint::ZigZag(row.rowid));
        PutText(m_record, row.en);
        PutText(m_record, row.cn);
    }
    m_block += m_record;
    m_last = row.rowid;
    return {};
}

Expected<void> Writer::finish() { return m_block.empty() ? Expected<void>() : flush(); }

Expected<void> Writer::flush() {
    m_insert.bind(1, m_last);
    m_insert.bindBlob(2, m_block);
    auto stored = m_insert.step();
    m_insert.reset();
    if (!stored) return stored.error();
    m_block.clear();
    return {};
}

Expected<Reader> Reader::Open(Connection& connection, std::int64_t low, std::int64_t high) {
    auto seek = Statement::Prepare(
        connection, "SELECT last, rows FROM main_blocks WHERE last >= ?1 ORDER BY last");
    if (!seek) return seek.error();
    return Reader(std::move(*seek), low, high);
}

Expected<bool> Reader::seek(std::int64_t rowid) {
    inStep();  // before the blob goes
    m_seek.reset();
    m_seek.bind(1, rowid);
    m_follows = false;
    return load(m_seek.step());
}

Expected<bool> Reader::nextBlock() {
    inStep();
    return load(m_seek.step());
}

bool Reader::inStep() {
    for (Row row; next(row);) {
    }
    return !m_broken;
}

Expected<bool> Reader::load(Expected<bool> stepped) {
    m_at = m_end = nullptr;
    if (!stepped || !*stepped) return stepped;
    m_hasPrevious = m_follows;
    m_previousLast = m_blockLast;
    m_blockLast = m_seek.integer(0);
    m_ceiling = std::min(m_blockLast, m_high);
    const std::string_view rows = m_seek.blob(1);
    m_at = reinterpret_cast<const std::uint8_t*>(rows.data());
    m_end = m_at + rows.size();
    m_started = false;
    m_ended = false;
    m_follows = true;
    return true;
}

bool Reader::fail() {
    m_broken = true;
    m_ended = true;
    m_at = m_end;
    return false;
}

// The next row's rowid from its gap, checked; false when the block is broken.
// Rows rise, so only the first is held against the low end. Works on the
// caller's copies, which stay in registers.
inline bool Reader::advance(std::uint64_t gap, std::int64_t& id, bool& started) const {
    if (!started) {
        id = varint::UnZigZag(gap);
        if ((m_hasPrevious && id <= m_previousLast) || id < m_low) return false;
        started = true;
    } else if (!Advance(id, gap)) {
        return false;
    }
    return id <= m_ceiling;
}

void Reader::endOfBlock() {
    if (m_ended) return;
    m_ended = true;
    if (!m_started || m_rowid != m_blockLast) m_broken = true;
}

bool Reader::next(Row& row) { return nextFrom(INT64_MIN, row); }

bool Reader::nextFrom(std::int64_t rowid, Row& row) {
    const std::uint8_t* at = m_at;
    const std::uint8_t* const end = m_end;
    std::int64_t id = m_rowid;
    bool started = m_started;
    while (at < end) {
        std::uint64_t gap = 0;
        if (!varint::Get(at, end, gap) || !advance(gap, id, started)) return fail();
        if (id >= rowid) {
            if (!GetText(at, end, row.en) || !GetText(at, end, row.cn)) return fail();
            m_at = at;
            m_rowid = row.rowid = id;
            m_started = true;
            return true;
        }
        if (!SkipText(at, end) || !SkipText(at, end)) return fail();
    }
    m_at = at;
    m_rowid = id;
    m_started = started;
    endOfBlock();
    return false;
}

}  // namespace torvik::text_blocks
