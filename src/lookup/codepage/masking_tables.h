// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

/// The dictionary's masking as lookup tables, generated at build time by
/// masking_tables_gen from the code page table and the masking rule
/// (masking_rule.h).
namespace torvik::tables {

/// The code point that masking (resp. unmasking) with ShiftAmount turns a BMP
/// unit into; the unit itself when it passes through.
extern const std::uint32_t kMaskUnit[0x10000];
extern const std::uint32_t kUnmaskUnit[0x10000];

/// The same for the plane-15 marker U+F0000 + index.
extern const std::uint32_t kMaskMarker[0x10000];
extern const std::uint32_t kUnmaskMarker[0x10000];

}  // namespace torvik::tables
