// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "query/lookup.h"
#include "test_support.h"

namespace torvik {
namespace {

using test::RankOrder;

// The ranking procedure as it has always been written: n * n comparisons.
std::vector<std::size_t> LiteralOrder(const std::vector<double>& scores) {
    const std::size_t n = scores.size();
    std::vector<double> s(scores);
    std::vector<std::size_t> items(n);
    std::iota(items.begin(), items.end(), std::size_t{0});
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (s[i] < s[j]) {
                std::swap(s[i], s[j]);
                std::swap(items[i], items[j]);
            }
        }
    }
    return items;
}

TEST(RankOrder, TiesEndInTheProceduresOrder) {
    // Rows A, B, C with scores 3, 3, 2 end as C, B, A.
    EXPECT_EQ(RankOrder({3, 3, 2}), (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_EQ(RankOrder({2, 1.5, 1}), (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_EQ(RankOrder({1, 1, 1, 1}), (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_TRUE(RankOrder({}).empty());
    EXPECT_EQ(RankOrder({5}), (std::vector<std::size_t>{0}));
}

TEST(RankOrder, EqualsTheLiteralProcedureOnRandomInputs) {
    std::mt19937 random(42);
    for (std::size_t n : {2, 3, 4, 5, 7, 10, 16, 33, 100, 257, 1000, 2500}) {
        for (int distinct : {1, 2, 3, 8, 60, 100000}) {
            for (int round = 0; round < 4; ++round) {
                std::uniform_int_distribution<int> pick(1, distinct);
                std::vector<double> scores(n);
                for (double& s : scores) s = pick(random) / 4.0;
                ASSERT_EQ(RankOrder(scores), LiteralOrder(scores))
                    << "n=" << n << " distinct=" << distinct << " round=" << round;
            }
        }
    }
}

TEST(RankOrder, EqualsTheLiteralProcedureBeyondSixteenBitCounts) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(1, 60);
    std::vector<double> scores(33000);
    for (double& s : scores) s = pick(random) / 3.0;
    EXPECT_EQ(RankOrder(scores), LiteralOrder(scores));
}

TEST(RankOrder, HitListKeepsTheFirstSlotsOfTheFullRanking) {
    const std::size_t n = HitList::kCapacity + 10;
    std::vector<double> scores(n);
    std::vector<std::u16string> texts(n);
    for (std::size_t k = 0; k < n; ++k) {
        scores[k] = k < 10 ? 9.0 : 1.0 + static_cast<double>(k % 7);
        texts[k] = u"t" + std::u16string(1, static_cast<char16_t>(u'a' + k % 26)) + u":x";
    }
    const std::vector<std::size_t> order = RankOrder(scores);
    const HitList list = HitList::FromStoreOrder(texts, scores);
    ASSERT_EQ(list.count(), HitList::kCapacity);
    for (std::size_t k = 0; k < list.count(); k += 997) {
        EXPECT_EQ(test::HitText(list, k), texts[order[k]]);
        EXPECT_EQ(list.score(k), scores[order[k]]);
    }
    EXPECT_TRUE(test::HitText(list, HitList::kCapacity).empty());
}

}  // namespace
}  // namespace torvik
