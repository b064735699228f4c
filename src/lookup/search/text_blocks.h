// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "store/store.h"

namespace torvik {

class Connection;

/// The stored texts of table main once more, packed for reading many rows at
/// once: consecutive rows (rowid, en, cn, all as stored, masked) in blocks of
/// about 4 KB, keyed by the last rowid they hold:
///   main_blocks(last INTEGER PRIMARY KEY, rows BLOB)
/// A scan reads a few thousand blocks instead of every row; a lookup with
/// candidates reads only the blocks that hold them.
namespace text_blocks {

/// One row of a block; a column that holds no value reads as null.
struct Row {
    std::int64_t rowid = 0;
    std::optional<std::string_view> en;
    std::optional<std::string_view> cn;
};

/// Packs rows given in ascending rowid order into new blocks.
class Writer {
  public:
    /// Creates the table when missing.
    static Expected<Writer> Open(Connection& connection);
    Expected<void> add(const Row& row);
    /// Writes the last, partly filled block.
    Expected<void> finish();

  private:
    Writer(Statement insert, std::size_t blockBytes)
        : m_insert(std::move(insert)), m_blockBytes(blockBytes) {}
    Expected<void> flush();

    Statement m_insert;
    std::size_t m_blockBytes;
    std::string m_block;
    std::string m_record;
    std::int64_t m_first = 0;
    std::int64_t m_last = 0;
};

/// Walks the rows of the blocks in rowid order, or only the blocks that hold
/// given rows. Each block is checked as it is read, and read to its end
/// before the reader leaves it: its rows must rise, from past the block
/// before it (when the reader came from there) to exactly the block's last,
/// within [low, high], and its texts must fill it exactly. Rows read from a
/// block that then fails are void; inStep() says so.
class Reader {
  public:
    static Expected<Reader> Open(Connection& connection, std::int64_t low = INT64_MIN,
                                 std::int64_t high = INT64_MAX);

    /// Moves to the first block holding a row at or after `rowid`; false when
    /// there is none. The block's rows are then read with next().
    Expected<bool> seek(std::int64_t rowid);
    /// Moves to the block after the current one; false at the end.
    Expected<bool> nextBlock();
    /// Checks the rest of the current block; false when any block read so far
    /// is not what an import wrote.
    bool inStep();
    /// The current block's next row; false when it has no more. Valid until
    /// the reader moves to another block.
    bool next(Row& row);
    /// The current block's next row whose rowid is `rowid` or above, passing
    /// over the others unread; false when it has none.
    bool nextFrom(std::int64_t rowid, Row& row);
    /// The last rowid the current block holds.
    std::int64_t blockLast() const { return m_blockLast; }

  private:
    Reader(Statement seek, std::int64_t low, std::int64_t high)
        : m_seek(std::move(seek)), m_low(low), m_high(high) {}
    Expected<bool> load(Expected<bool> stepped);
    bool advance(std::uint64_t gap, std::int64_t& id, bool& started) const;
    bool fail();
    void endOfBlock();

    Statement m_seek;
    std::int64_t m_low;
    std::int64_t m_high;
    bool m_follows = false;  // the next block loaded comes right after the current one
    bool m_hasPrevious = false;
    bool m_broken = false;
    const std::uint8_t* m_at = nullptr;
    const std::uint8_t* m_end = nullptr;
    std::int64_t m_rowid = 0;
    std::int64_t m_previousLast = 0;
    std::int64_t m_blockLast = 0;
    std::int64_t m_ceiling = 0;  // no row of the current block lies above
    bool m_started = false;
    bool m_ended = true;
};

}  // namespace text_blocks
}  // namespace torvik
