// SPDX-License-Identifier: GPL-3.0-or-later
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
// So a group of equal scores is a queue: an arrival joins at its back, a
// rotation moves its front member to the back. Each group keeps its queue in a
// ring buffer of twice its final size, inside one array for all groups: then r
// rotations copy the front r members behind the back in one block (or the back
// m - r members in front of the front), and the work per arrival is a copy of
// at most half the group, mostly of a few members.
#include "query/rank_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

#include "base/lookup_array.h"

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

// One group's queue: `size` members from `head` on, in the ring buffer
// queue[base, base + capacity).
struct Group {
    std::uint32_t base = 0;
    std::uint32_t capacity = 0;
    std::uint32_t head = 0;
    std::uint32_t size = 0;
    long seen = 0;  // smaller arrivals already applied

    std::uint32_t wrap(std::size_t i) const {
        return static_cast<std::uint32_t>(i < capacity ? i : i - capacity);
    }
    // Copies `count` members from ring position `from` to `to`; the two runs
    // never overlap, as the ring holds twice the members.
    void copy(std::uint32_t* queue, std::uint32_t from, std::uint32_t to, std::size_t count) const {
        while (count > 0) {
            const std::size_t run =
                std::min({count, std::size_t{capacity - from}, std::size_t{capacity - to}});
            std::memcpy(queue + base + to, queue + base + from, run * sizeof *queue);
            from = wrap(from + run);
            to = wrap(to + run);
            count -= run;
        }
    }
    void rotate(std::uint32_t* queue, long below) {
        const auto steps = static_cast<std::size_t>(below - seen);
        seen = below;
        if (size < 2) return;
        const std::size_t forward = steps < size ? steps : steps % size;
        if (forward == 0) return;
        if (forward <= size / 2) {
            copy(queue, head, wrap(head + size), forward);
            head = wrap(head + forward);
        } else {
            const std::size_t back = size - forward;
            const std::uint32_t front = wrap(head + capacity - back);
            copy(queue, wrap(head + forward), front, back);
            head = front;
        }
    }
    void arrive(std::uint32_t* queue, std::uint32_t item) {
        queue[base + wrap(head + size)] = item;
        ++size;
    }
    void appendInOrder(const std::uint32_t* queue, LookupArray<std::uint32_t>& out) const {
        for (std::uint32_t k = 0; k < size; ++k) out.push_back(queue[base + wrap(head + k)]);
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
    for (std::uint32_t& g : groupOfItem) groups[g = groupOfId[g]].capacity += 2;
    std::uint32_t base = 0;
    for (Group& group : groups) {
        group.base = base;
        base += group.capacity;
    }

    Fenwick arrived(values.size());  // arrivals per group, for "how many smaller"
    LookupArray<std::uint32_t> queues;
    queues.resize(2 * n);
    const std::uint32_t first = slot(0);
    groups[groupOfItem[first]].arrive(queues.data(), first);
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t item = slot(i);
        const std::size_t g = groupOfItem[item];
        groups[g].rotate(queues.data(), arrived.countBelow(g));
        groups[g].arrive(queues.data(), item);
        arrived.add(g, 1);
    }

    for (std::size_t g = 0; g < groups.size(); ++g) {
        groups[g].rotate(queues.data(), arrived.countBelow(g));
        groups[g].appendInOrder(queues.data(), order);
    }
}


}  // namespace torvik
