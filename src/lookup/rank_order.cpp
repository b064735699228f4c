// Reproduces the dictionary's historical ranking procedure without its n * n
// comparisons.
//
// The procedure is "for i, for j (both over all n): if s[i] < s[j] swap i, j".
// Its pass i = 0 carries every new maximum to slot 0. From then on the prefix
// 0..i-1 is sorted with the maximum at its end, and pass i acts on it like an
// insertion: the new value x lands behind every value <= x, and each group of
// equal values above x is rotated by one (its first member moves to its back);
// slots after i are never touched again.
//
// So a group of equal scores is a ring with a start mark: a rotation moves the
// mark one member on, an arrival is linked in just before the mark. The mark
// hops at most half the ring either way, so the work per arrival is bounded by
// the smaller arrivals since the group's last one and by half the group's size:
// small for the few dozen distinct scores of a lookup.
#include "rank_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "lookup.h"
#include "lookup_array.h"

namespace torvik {
namespace {

// Counts per index with prefix sums.
class Fenwick {
  public:
    explicit Fenwick(std::size_t size) : m_tree(size + 1, 0) {}
    void add(std::size_t index, int delta) {
        for (++index; index < m_tree.size(); index += index & -index) m_tree[index] += delta;
    }
    // Sum of the counts at indices below `index`.
    int countBelow(std::size_t index) const {
        int sum = 0;
        for (; index > 0; index -= index & -index) sum += m_tree[index];
        return sum;
    }

  private:
    std::vector<int> m_tree;
};

// Distinct scores numbered in order of first appearance (open addressing,
// grown as needed: a lookup has few distinct scores).
class ScoreTable {
  public:
    ScoreTable() : m_slots(64, kEmpty) {}  // m_shift matches: 64 = 2^(64 - 58)

    std::uint32_t idOf(double score, std::vector<double>& values) {
        for (std::size_t slot = slotOf(score);; slot = (slot + 1) & (m_slots.size() - 1)) {
            const std::uint32_t id = m_slots[slot];
            if (id == kEmpty) {
                const auto added = static_cast<std::uint32_t>(values.size());
                values.push_back(score);
                m_slots[slot] = added;
                if (values.size() * 2 > m_slots.size()) grow(values);
                return added;
            }
            if (values[id] == score) return id;
        }
    }

  private:
    static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};

    std::size_t slotOf(double score) const {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(score == 0.0 ? 0.0 : score);
        // The top bits of the product: scores such as k / 2.0 differ only in
        // their high bits, which the low bits of the product would lose.
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    void grow(const std::vector<double>& values) {
        m_slots.assign(m_slots.size() * 4, kEmpty);
        m_shift -= 2;
        for (std::uint32_t id = 0; id < values.size(); ++id) {
            std::size_t slot = slotOf(values[id]);
            while (m_slots[slot] != kEmpty) slot = (slot + 1) & (m_slots.size() - 1);
            m_slots[slot] = id;
        }
    }

    std::vector<std::uint32_t> m_slots;
    int m_shift = 58;
};

// The rings' links. Each group owns a contiguous run of positions, filled in
// order of arrival, so a ring's hops stay within a few cache lines.
struct Rings {
    // Every position is written by its arrival before it is read: no need to
    // clear hundreds of kilobytes first.
    explicit Rings(std::size_t n) {
        next.resize(n);
        prev.resize(n);
        item.resize(n);
    }
    LookupArray<std::uint32_t> next;
    LookupArray<std::uint32_t> prev;
    LookupArray<std::uint32_t> item;
};

struct Group {
    std::uint32_t base = 0;   // first position of the group's run
    std::uint32_t start = 0;  // position of the member at the start mark
    std::uint32_t size = 0;
    long seen = 0;  // smaller arrivals already applied

    void rotate(Rings& rings, long below) {
        const auto steps = static_cast<std::size_t>(below - seen);
        seen = below;
        if (size < 2) return;
        std::size_t forward = steps < size ? steps : steps % size;
        if (forward <= size / 2) {
            for (; forward > 0; --forward) start = rings.next[start];
        } else {
            for (std::size_t back = size - forward; back > 0; --back) start = rings.prev[start];
        }
    }
    // The newcomer goes just before the start mark: last in the group's order.
    void arrive(Rings& rings, std::uint32_t item) {
        const std::uint32_t at = base + size;
        rings.item[at] = item;
        if (size == 0) {
            rings.next[at] = rings.prev[at] = start = at;
        } else {
            const std::uint32_t last = rings.prev[start];
            rings.next[last] = at;
            rings.prev[at] = last;
            rings.next[at] = start;
            rings.prev[start] = at;
        }
        ++size;
    }
    void appendInOrder(const Rings& rings, LookupArray<std::uint32_t>& out) const {
        std::uint32_t at = start;
        for (std::uint32_t k = 0; k < size; ++k, at = rings.next[at]) out.push_back(rings.item[at]);
    }
};

}  // namespace

void RankOrderInto(const double* scores, std::size_t n, LookupArray<std::uint32_t>& order) {
    if (n < 2) {
        for (std::uint32_t i = 0; i < n; ++i) order.push_back(i);
        return;
    }
    // Pass i = 0 moves each new maximum to slot 0 and the item it displaces to
    // the maximum's slot: only the slots of those records change.
    std::vector<std::uint32_t> records = {0};
    for (std::uint32_t j = 1; j < n; ++j) {
        if (scores[records.back()] < scores[j]) records.push_back(j);
    }
    auto slot = [&, record = std::size_t{1}](std::size_t i) mutable -> std::uint32_t {
        if (i == 0) return records.back();
        if (record < records.size() && records[record] == i) return records[record++ - 1];
        return static_cast<std::uint32_t>(i);
    };

    // Group index of every item, ascending by score. Hashing first keeps the
    // sort down to the distinct scores, of which a lookup has few.
    ScoreTable table;
    std::vector<double> values;
    LookupArray<std::uint32_t> groupOfItem;
    groupOfItem.resize(n);
    for (std::size_t item = 0; item < n; ++item) {
        groupOfItem[item] = table.idOf(scores[item], values);
    }
    std::vector<std::size_t> rankOfId(values.size());
    std::iota(rankOfId.begin(), rankOfId.end(), std::size_t{0});
    std::sort(rankOfId.begin(), rankOfId.end(),
              [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<std::uint32_t> groupOfId(values.size());
    for (std::size_t g = 0; g < rankOfId.size(); ++g) {
        groupOfId[rankOfId[g]] = static_cast<std::uint32_t>(g);
    }
    std::vector<Group> groups(values.size());
    for (std::uint32_t& g : groupOfItem) ++groups[g = groupOfId[g]].base;
    std::uint32_t base = 0;
    for (Group& group : groups) base += std::exchange(group.base, base);

    Fenwick arrived(values.size());  // arrivals per group, for "how many smaller"
    Rings rings(n);
    const std::uint32_t first = slot(0);
    groups[groupOfItem[first]].arrive(rings, first);
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t item = slot(i);
        const std::size_t g = groupOfItem[item];
        groups[g].rotate(rings, arrived.countBelow(g));
        groups[g].arrive(rings, item);
        arrived.add(g, 1);
    }

    for (std::size_t g = 0; g < groups.size(); ++g) {
        groups[g].rotate(rings, arrived.countBelow(g));
        groups[g].appendInOrder(rings, order);
    }
}

std::vector<std::size_t> RankOrder(const std::vector<double>& scores) {
    LookupArray<std::uint32_t> order;
    RankOrderInto(scores.data(), scores.size(), order);
    return std::vector<std::size_t>(order.begin(), order.end());
}

}  // namespace torvik
