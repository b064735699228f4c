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

// Whether a block is as the import writes them (see Reader).
bool WellFormed(const std::uint8_t* at, const std::uint8_t* end, std::int64_t last,
                const std::int64_t* after, std::int64_t low, std::int64_t high) {
    if (at == end) return false;
    std::int64_t rowid = 0;
    for (bool first = true; at < end; first = false) {
        std::uint64_t gap = 0;
        if (!varint::Get(at, end, gap)) return false;
        if (first) {
            rowid = varint::UnZigZag(gap);
            if (after && rowid <= *after) return false;
        } else if (!Advance(rowid, gap)) {
            return false;
        }
        if (rowid < low || rowid > high) return false;
        if (!SkipText(at, end) || !SkipText(at, end)) return false;
    }
    return rowid == last;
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
    m_seek.reset();
    m_seek.bind(1, rowid);
    m_follows = false;
    return load(m_seek.step());
}

Expected<bool> Reader::nextBlock() { return load(m_seek.step()); }

Expected<bool> Reader::load(Expected<bool> stepped) {
    m_at = m_end = nullptr;
    if (!stepped) return stepped;
    if (!*stepped || m_broken) return false;
    const std::int64_t previous = m_blockLast;
    m_blockLast = m_seek.integer(0);
    const std::string_view rows = m_seek.blob(1);
    const auto* at = reinterpret_cast<const std::uint8_t*>(rows.data());
    if (!WellFormed(at, at + rows.size(), m_blockLast, m_follows ? &previous : nullptr, m_low,
                    m_high)) {
        m_broken = true;
        return false;
    }
    m_at = at;
    m_end = at + rows.size();
    m_started = false;
    m_follows = true;
    return true;
}

bool Reader::next(Row& row) {
    const std::uint8_t* at = m_at;
    std::uint64_t gap = 0;
    if (!varint::Get(at, m_end, gap) || !GetText(at, m_end, row.en) ||
        !GetText(at, m_end, row.cn)) {
        m_at = m_end;
        return false;
    }
    m_at = at;
    // The block was checked on loading: the sum stays in range.
    m_rowid = m_started ? static_cast<std::int64_t>(static_cast<std::uint64_t>(m_rowid) + gap)
                        : varint::UnZigZag(gap);
    m_started = true;
    row.rowid = m_rowid;
    return true;
}

bool Reader::nextFrom(std::int64_t rowid, Row& row) {
    for (const std::uint8_t* at = m_at; at < m_end;) {
        const std::uint8_t* record = at;
        std::uint64_t gap = 0;
        if (!varint::Get(at, m_end, gap)) break;
        const std::int64_t id =
            m_started ? static_cast<std::int64_t>(static_cast<std::uint64_t>(m_rowid) + gap)
                      : varint::UnZigZag(gap);
        if (id >= rowid) {
            m_at = record;
            return next(row);
        }
        if (!SkipText(at, m_end) || !SkipText(at, m_end)) break;
        m_at = at;
        m_rowid = id;
        m_started = true;
    }
    m_at = m_end;
    return false;
}

}  // namespace torvik::text_blocks
