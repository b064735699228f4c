// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

/// Code page 936 as Windows has it (GBK with 0x80 = U+20AC), both directions,
/// every code: committed data, so that what the dictionary's masking means
/// never depends on the machine that builds it.
namespace torvik::tables {

/// The code page 936 code of a UTF-16 unit as its 16 bits; 0 when the unit
/// has none (only U+0000 has the code 0).
extern const std::uint16_t kCodeOfUnit[0x10000];

/// The unit of a code (indexed by the code's 16 bits); 0 when the code is no
/// character (only the code 0 is U+0000).
extern const std::uint16_t kUnitOfCode[0x10000];

}  // namespace torvik::tables
