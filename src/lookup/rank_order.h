#pragma once

#include <cstddef>
#include <cstdint>

#include "lookup_array.h"

namespace torvik {

/// RankOrder (lookup.h) for a lookup's own arrays: appends the permutation to
/// `order`.
void RankOrderInto(const double* scores, std::size_t n, LookupArray<std::uint32_t>& order);

}  // namespace torvik
