// Reproduces the dictionary's historical ranking procedure in O(n sqrt n).
//
// The procedure is "for i, for j (both over all n): if s[i] < s[j] swap i, j".
// Its pass i = 0 carries every new maximum to slot 0. From then on the prefix
// 0..i-1 is sorted with the maximum at its end, and pass i acts on it like an
// insertion: the new value x lands behind every value <= x, and each group of
// equal values above x is rotated by one (its first member moves to its back);
// slots after i are never touched again. So each group of equal scores only
// needs to know how many smaller values were inserted since it last changed.
#include <algorithm>
#include <deque>
#include <numeric>
#include <vector>

#include "lookup.h"

namespace torvik {
namespace {

class Fenwick {
public:
    explicit Fenwick(std::size_t size) : m_tree(size + 1, 0) {}
    void add(std::size_t index) {
        for (++index; index < m_tree.size(); index += index & -index) ++m_tree[index];
    }
    // Sum of the counts at indices below `index`.
    std::size_t countBelow(std::size_t index) const {
        std::size_t sum = 0;
        for (; index > 0; index -= index & -index) sum += m_tree[index];
        return sum;
    }

private:
    std::vector<std::size_t> m_tree;
};

void RotateLeft(std::deque<std::size_t>& group, std::size_t steps) {
    if (group.size() < 2) return;
    steps %= group.size();
    if (steps <= group.size() / 2) {
        for (; steps > 0; --steps) {
            group.push_back(group.front());
            group.pop_front();
        }
    } else {
        for (steps = group.size() - steps; steps > 0; --steps) {
            group.push_front(group.back());
            group.pop_back();
        }
    }
}

}  // namespace

std::vector<std::size_t> RankOrder(const std::vector<double>& scores) {
    const std::size_t n = scores.size();
    std::vector<std::size_t> slots(n);
    std::iota(slots.begin(), slots.end(), std::size_t{0});
    if (n < 2) return slots;

    for (std::size_t j = 0; j < n; ++j) {
        if (scores[slots[0]] < scores[slots[j]]) std::swap(slots[0], slots[j]);
    }

    std::vector<double> values(scores);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    auto groupOf = [&](std::size_t item) {
        return static_cast<std::size_t>(
            std::lower_bound(values.begin(), values.end(), scores[item]) - values.begin());
    };

    Fenwick inserted(values.size());
    std::vector<std::deque<std::size_t>> groups(values.size());
    std::vector<std::size_t> seen(values.size(), 0);  // smaller insertions already applied
    auto catchUp = [&](std::size_t g) {
        const std::size_t below = inserted.countBelow(g);
        RotateLeft(groups[g], below - seen[g]);
        seen[g] = below;
    };

    groups[groupOf(slots[0])].push_back(slots[0]);
    for (std::size_t i = 1; i < n; ++i) {
        const std::size_t g = groupOf(slots[i]);
        catchUp(g);
        groups[g].push_back(slots[i]);
        inserted.add(g);
    }

    std::vector<std::size_t> order;
    order.reserve(n);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        catchUp(g);
        order.insert(order.end(), groups[g].begin(), groups[g].end());
    }
    return order;
}

}  // namespace torvik
