// Reproduces the dictionary's historical ranking procedure in O(n log n).
//
// The procedure is "for i, for j (both over all n): if s[i] < s[j] swap i, j".
// Its pass i = 0 carries every new maximum to slot 0. From then on the prefix
// 0..i-1 is sorted with the maximum at its end, and pass i acts on it like an
// insertion: the new value x lands behind every value <= x, and each group of
// equal values above x is rotated by one (its first member moves to its back);
// slots after i are never touched again.
//
// So a group of equal scores is a cycle with a start mark: a rotation moves
// the mark, an arrival is put just before the mark. The mark's moves are plain
// arithmetic; where each arrival finally stands is resolved afterwards from
// the positions it was inserted at.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <vector>

#include "lookup.h"

namespace torvik {
namespace {

// Counts per index with prefix sums and "find the k-th set slot". Sized to a
// power of two so the search needs no bounds test and compiles branch-free.
class Fenwick {
public:
    explicit Fenwick(std::size_t size) {
        while (m_highStep < size) m_highStep *= 2;
        m_tree.assign(m_highStep + 1, 0);
        m_size = size;
    }
    // Every count of the first `size` indices set to 1, in linear time.
    void fillOnes() {
        for (std::size_t i = 1; i < m_tree.size(); ++i) {
            const std::size_t low = i - (i & -i);
            m_tree[i] = static_cast<int>(std::min(i, m_size) - std::min(low, m_size));
        }
    }
    void add(std::size_t index, int delta) {
        for (++index; index < m_tree.size(); index += index & -index) m_tree[index] += delta;
    }
    // Sum of the counts at indices below `index`.
    int countBelow(std::size_t index) const {
        int sum = 0;
        for (; index > 0; index -= index & -index) sum += m_tree[index];
        return sum;
    }
    // The index holding the k-th unit (k from 0), where every count is 0 or 1.
    std::size_t findKth(int k) const {
        std::size_t position = 0;
        for (std::size_t step = m_highStep; step > 0; step /= 2) {
            const int count = m_tree[position + step];
            // Masks rather than branches: the outcome is a coin toss.
            const std::size_t take = static_cast<std::size_t>(count <= k);
            position += step & (0 - take);
            k -= count & -static_cast<int>(take);
        }
        return position;
    }

private:
    std::vector<int> m_tree;
    std::size_t m_highStep = 1;
    std::size_t m_size = 0;
};

// How many arrivals had a smaller score than each group. Few groups (the
// usual case) keep a plain array, whose range increment vectorises; many keep
// a Fenwick tree.
class ArrivalsBelow {
public:
    explicit ArrivalsBelow(std::size_t groups)
        : m_direct(groups <= 1024), m_counts(m_direct ? groups : 0, 0), m_tree(m_direct ? 0 : groups) {}
    void arrive(std::size_t group) {
        if (m_direct) {
            int* counts = m_counts.data();
            const std::size_t size = m_counts.size();
            for (std::size_t g = group + 1; g < size; ++g) ++counts[g];
        } else {
            m_tree.add(group, 1);
        }
    }
    long below(std::size_t group) const {
        return m_direct ? m_counts[group] : m_tree.countBelow(group);
    }

private:
    bool m_direct;
    std::vector<int> m_counts;
    Fenwick m_tree;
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

struct Group {
    std::vector<std::size_t> items;       // in order of arrival
    std::vector<std::uint32_t> insertedAt;  // each arrival's index in the list at that time
    std::size_t start = 0;                // the cycle's start mark, as a list index
    long seen = 0;                        // smaller arrivals already applied

    void reserve(std::size_t size) {
        items.reserve(size);
        insertedAt.reserve(size);
    }
    void rotate(long below) {
        const auto steps = static_cast<std::size_t>(below - seen);
        seen = below;
        if (items.empty()) return;
        start += steps;
        if (start >= items.size()) start %= items.size();
    }
    void arrive(std::size_t item) {
        insertedAt.push_back(static_cast<std::uint32_t>(start));
        items.push_back(item);
        ++start;  // the start member moved one place on
    }
    void appendInOrder(std::vector<std::size_t>& out) const {
        const std::size_t m = items.size();
        if (m == 0) return;
        std::vector<std::size_t> list(m);
        Fenwick free(m);
        free.fillOnes();
        for (std::size_t j = m; j-- > 0;) {
            const std::size_t slot = free.findKth(static_cast<int>(insertedAt[j]));
            list[slot] = items[j];
            free.add(slot, -1);
        }
        out.insert(out.end(), list.begin() + static_cast<long>(start % m), list.end());
        out.insert(out.end(), list.begin(), list.begin() + static_cast<long>(start % m));
    }
};

}  // namespace

std::vector<std::size_t> RankOrder(const std::vector<double>& scores) {
    const std::size_t n = scores.size();
    std::vector<std::size_t> slots(n);
    std::iota(slots.begin(), slots.end(), std::size_t{0});
    if (n < 2) return slots;

    for (std::size_t j = 0; j < n; ++j) {
        if (scores[slots[0]] < scores[slots[j]]) std::swap(slots[0], slots[j]);
    }

    // Group index of every item, ascending by score. Hashing first keeps the
    // sort down to the distinct scores, of which a lookup has few.
    ScoreTable table;
    std::vector<double> values;
    std::vector<std::uint32_t> groupOfItem(n);
    for (std::size_t item = 0; item < n; ++item) {
        groupOfItem[item] = table.idOf(scores[item], values);
    }
    std::vector<std::size_t> rankOfId(values.size());
    std::iota(rankOfId.begin(), rankOfId.end(), std::size_t{0});
    std::sort(rankOfId.begin(), rankOfId.end(),
              [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<std::uint32_t> groupOfId(values.size());
    for (std::size_t g = 0; g < rankOfId.size(); ++g) groupOfId[rankOfId[g]] = static_cast<std::uint32_t>(g);
    std::vector<std::size_t> groupSize(values.size(), 0);
    for (std::uint32_t& g : groupOfItem) ++groupSize[g = groupOfId[g]];

    ArrivalsBelow arrived(values.size());
    std::vector<Group> groups(values.size());
    for (std::size_t g = 0; g < groups.size(); ++g) groups[g].reserve(groupSize[g]);
    groups[groupOfItem[slots[0]]].arrive(slots[0]);
    for (std::size_t i = 1; i < n; ++i) {
        const std::size_t g = groupOfItem[slots[i]];
        groups[g].rotate(arrived.below(g));
        groups[g].arrive(slots[i]);
        arrived.arrive(g);
    }

    std::vector<std::size_t> order;
    order.reserve(n);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        groups[g].rotate(arrived.below(g));
        groups[g].appendInOrder(order);
    }
    return order;
}

}  // namespace torvik
