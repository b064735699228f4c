// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/lookup_array.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace torvik {
namespace {

TEST(LookupArray, KeepsItsValuesWhileGrowingPastItsReservation) {
    LookupArray<std::uint64_t> values;
    // 48 MB: past the first reservation, so the mapping is moved and grown.
    constexpr std::uint64_t kCount = 6 << 20;
    for (std::uint64_t i = 0; i < kCount; ++i) values.push_back(i * 2654435761u);
    char* room = reinterpret_cast<char*>(values.room(1));
    EXPECT_EQ(room, reinterpret_cast<char*>(values.data() + kCount));

    LookupArray<std::uint64_t> moved = std::move(values);
    EXPECT_TRUE(values.empty());
    ASSERT_EQ(moved.size(), kCount);
    for (std::uint64_t i = 0; i < kCount; i += 4099) ASSERT_EQ(moved[i], i * 2654435761u) << i;
    EXPECT_EQ(moved[kCount - 1], (kCount - 1) * 2654435761u);
}

}  // namespace
}  // namespace torvik
