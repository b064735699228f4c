// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/lookup_array.h"

namespace torvik {

/// Puts hits into the order that the dictionary has always shown: the exchange
/// procedure "for i in 0..n-1, for j in 0..n-1: if s[i] < s[j] swap i, j",
/// reproduced exactly (ties included) without its n*n comparisons. Appends the
/// permutation to `order`: order[k] is the store index of the hit ranked k.
/// Scores must not be NaN.
void RankOrderInto(const double* scores, std::size_t n, LookupArray<std::uint32_t>& order);

}  // namespace torvik
