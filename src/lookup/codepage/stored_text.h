// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/lookup_array.h"

namespace torvik {

/// The dictionary's columns as the store keeps them: UTF-8 bytes. These two
/// conversions follow SQLite's own between UTF-16 and UTF-8 exactly, odd
/// input included, so that reading the bytes directly gives what reading the
/// column as UTF-16 always gave.

/// UTF-16 text as the store turns it into UTF-8: a surrogate takes the unit
/// after it along, whether they pair or not. (A text that begins with U+FEFF
/// or U+FFFE the store would take for a byte order mark; the lookup's pattern
/// begins with "%".)
std::string ToStoredUtf8(std::u16string_view text);

/// Reads `stored` as the store turns UTF-8 into UTF-16 (a lead byte takes
/// every continuation byte after it; what is no character becomes U+FFFD),
/// unmasks it with ShiftAmount and appends the result to `out` as UTF-8.
/// Returns the unmasked text's length in UTF-16 units.
std::size_t AppendUnmaskedUtf8(LookupArray<char>& out, std::string_view stored);

}  // namespace torvik
