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

// Counts per index with prefix sums and "find the k-th set slot".
class Fenwick {
public:
    explicit Fenwick(std::size_t size) : m_tree(size + 1, 0) {
        while (m_highStep * 2 < m_tree.size()) m_highStep *= 2;
    }
    // Every count set to 1, in linear time.
    void fillOnes() {
        for (std::size_t i = 1; i < m_tree.size(); ++i) m_tree[i] = static_cast<long>(i & -i);
    }
    void add(std::size_t index, long delta) {
        for (++index; index < m_tree.size(); index += index & -index) m_tree[index] += delta;
    }
    // Sum of the counts at indices below `index`.
    long countBelow(std::size_t index) const {
        long sum = 0;
        for (; index > 0; index -= index & -index) sum += m_tree[index];
        return sum;
    }
    // The index holding the k-th unit (k from 0), where every count is 0 or 1.
    std::size_t findKth(long k) const {
        std::size_t position = 0;
        for (std::size_t step = m_highStep; step > 0; step /= 2) {
            if (position + step < m_tree.size() && m_tree[position + step] <= k) {
                position += step;
                k -= m_tree[position];
            }
        }
        return position;
    }

private:
    std::vector<long> m_tree;
    std::size_t m_highStep = 1;
};

// Distinct scores numbered in order of first appearance (open addressing).
class ScoreTable {
public:
    explicit ScoreTable(std::size_t n) {
        while (m_capacity < 2 * n) m_capacity *= 2;
        m_slots.assign(m_capacity, kEmpty);
    }
    std::size_t idOf(double score, std::vector<double>& values) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(score == 0.0 ? 0.0 : score);
        std::size_t slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_capacity - 1);
        for (;; slot = (slot + 1) & (m_capacity - 1)) {
            const std::size_t id = m_slots[slot];
            if (id == kEmpty) {
                m_slots[slot] = values.size();
                values.push_back(score);
                return values.size() - 1;
            }
            if (values[id] == score) return id;
        }
    }

private:
    static constexpr std::size_t kEmpty = ~std::size_t{0};
    std::size_t m_capacity = 16;
    std::vector<std::size_t> m_slots;
};

struct Group {
    std::vector<std::size_t> items;      // in order of arrival
    std::vector<std::size_t> insertedAt;  // each arrival's index in the list at that time
    std::size_t start = 0;                // the cycle's start mark, as a list index
    long seen = 0;                        // smaller arrivals already applied

    void rotate(long below) {
        const auto steps = static_cast<std::size_t>(below - seen);
        seen = below;
        if (items.empty()) return;
        start += steps;
        if (start >= items.size()) start %= items.size();
    }
    void arrive(std::size_t item) {
        insertedAt.push_back(start);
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
            const std::size_t slot = free.findKth(static_cast<long>(insertedAt[j]));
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
    ScoreTable table(n);
    std::vector<double> values;
    std::vector<std::size_t> groupOfItem(n);
    for (std::size_t item = 0; item < n; ++item) {
        groupOfItem[item] = table.idOf(scores[item], values);
    }
    std::vector<std::size_t> rankOfId(values.size());
    std::iota(rankOfId.begin(), rankOfId.end(), std::size_t{0});
    std::sort(rankOfId.begin(), rankOfId.end(),
              [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<std::size_t> groupOfId(values.size());
    for (std::size_t g = 0; g < rankOfId.size(); ++g) groupOfId[rankOfId[g]] = g;
    for (std::size_t& g : groupOfItem) g = groupOfId[g];

    Fenwick arrived(values.size());
    std::vector<Group> groups(values.size());
    groups[groupOfItem[slots[0]]].arrive(slots[0]);
    for (std::size_t i = 1; i < n; ++i) {
        const std::size_t g = groupOfItem[slots[i]];
        groups[g].rotate(arrived.countBelow(g));
        groups[g].arrive(slots[i]);
        arrived.add(g, 1);
    }

    std::vector<std::size_t> order;
    order.reserve(n);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        groups[g].rotate(arrived.countBelow(g));
        groups[g].appendInOrder(order);
    }
    return order;
}

}  // namespace torvik
