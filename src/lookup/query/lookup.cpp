// SPDX-License-Identifier: GPL-3.0-or-later
#include "query/lookup.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <ostream>

#include "base/app_folder.h"
#include "base/text.h"
#include "codepage/masking.h"
#include "codepage/stored_text.h"
#include "codepage/utf8.h"
#include "query/rank_order.h"
#include "search/dictionary_search.h"
#include "store/store.h"

namespace torvik {

// Unmasks each found row straight into the list's one buffer,
// "searched:other", and scores it by the searched text's length.
class HitCollector : public RowSink {
  public:
    explicit HitCollector(std::size_t keywordLength)
        : m_keywordLength(static_cast<double>(keywordLength)) {}

    void row(std::string_view searched, std::string_view other) override {
        const std::size_t length = AppendUnmaskedUtf8(m_list.m_texts, searched);
        m_list.m_scores.push_back(static_cast<double>(length) / m_keywordLength);
        m_list.m_texts.push_back(':');
        AppendUnmaskedUtf8(m_list.m_texts, other);
        if (m_list.m_texts.size() > std::numeric_limits<std::uint32_t>::max()) m_overflow = true;
        m_list.m_ends.push_back(static_cast<std::uint32_t>(m_list.m_texts.size()));
    }

    void clear() override {
        m_list = HitList();
        m_overflow = false;
    }

    Expected<HitList> finish() && {
        if (m_overflow) return Error{"查询结果过大，无法列出"};
        m_list.rank();
        return std::move(m_list);
    }

  private:
    double m_keywordLength;
    HitList m_list;
    bool m_overflow = false;
};

namespace {

// SQLite's page cache for lookups: a few dozen slots of the largest page
// size, in memory of its own on a transparent huge page where the system
// offers one, laid out once per process. Pages read into fresh heap memory
// would cost a fault per 4 KB each time. Only possible before SQLite's first
// use in the process; later SQLite refuses it and keeps its own.
void LookupPageCache() {
    // Kept for the life of the process: SQLite holds on to it.
    static const LookupArray<char>* const memory = [] {
        constexpr int kSlots = 24;
        int header = 0;
        sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header);
        const std::size_t slot = (65536 + static_cast<std::size_t>(header) + 63) & ~std::size_t{63};
        auto* slots = new LookupArray<char>();
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, slots->room(slot * kSlots), static_cast<int>(slot),
                       kSlots);
        return slots;
    }();
    (void)memory;
}

}  // namespace

std::string_view HitList::utf8(std::size_t k) const {
    if (k >= count()) return {};
    const std::uint32_t i = m_order[k];
    const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
    return std::string_view(m_texts.data() + begin, m_ends[i] - begin);
}

void HitList::rank() {
    RankOrderInto(m_scores.data(), m_scores.size(), m_order);
    m_order.resize(std::min(m_order.size(), kCapacity));
}

HitList HitList::FromStoreOrder(std::vector<std::u16string> texts, std::vector<double> scores) {
    HitList list;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (char c : utf8::Encode(texts[i])) list.m_texts.push_back(c);
        list.m_ends.push_back(static_cast<std::uint32_t>(list.m_texts.size()));
        list.m_scores.push_back(scores[i]);
    }
    list.rank();
    return list;
}

void WriteHitLines(const HitList& hits, std::ostream& out) {
    constexpr std::size_t kBuffer = 1 << 16;
    const std::unique_ptr<char[]> buffer(new char[kBuffer]);  // pages touched as written
    std::size_t used = 0;
    for (std::size_t k = 0; k < hits.count(); ++k) {
        const std::string_view hit = hits.utf8(k);
        if (used + hit.size() + 1 > kBuffer) {
            out.write(buffer.get(), static_cast<std::streamsize>(used));
            used = 0;
        }
        if (hit.size() + 1 > kBuffer) {
            out.write(hit.data(), static_cast<std::streamsize>(hit.size()));
            out.put('\n');
            continue;
        }
        std::memcpy(buffer.get() + used, hit.data(), hit.size());
        used += hit.size();
        buffer[used++] = '\n';
    }
    out.write(buffer.get(), static_cast<std::streamsize>(used));
}

Expected<Connection> OpenForLookup(std::string_view appFolder) {
    LookupPageCache();
    return OpenDictionary(DictionaryPath(appFolder), kLookupBudget);
}

Expected<std::optional<HitList>> LookUpLocal(std::string_view appFolder,
                                             std::u16string_view keyword) try {
    auto connection = OpenForLookup(appFolder);
    if (!connection) return connection.error();
    return LookUpIn(*connection, keyword);
} catch (const std::bad_alloc&) {
    return Error{"内存不足，无法完成查询：" + DictionaryPath(appFolder)};
}

Expected<std::optional<HitList>> LookUpIn(Connection& connection, std::u16string_view keyword,
                                          SearchSide side) try {
    if (keyword.size() < 2) return std::optional<HitList>();
    const std::u16string_view trimmed = TrimSpaces(keyword);
    // All spaces: nothing to search for, and no length to score against.
    if (trimmed.empty()) return std::optional<HitList>();

    const bool chinese = side == SearchSide::Chinese || trimmed.front() > u'~';
    HitCollector hits(trimmed.size());
    if (auto found =
            FindRows(connection, chinese ? "cn" : "en", MaskText(trimmed, ShiftAmount), hits);
        !found) {
        return found.error();
    }
    auto list = std::move(hits).finish();
    if (!list) return list.error();
    return std::optional<HitList>(std::move(*list));
} catch (const std::bad_alloc&) {
    return Error{"内存不足，无法完成查询：" + connection.path()};
}

}  // namespace torvik
