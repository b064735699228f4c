#pragma once

#include <cstdint>

/// Code page 936 and the dictionary's masking as lookup tables, generated at
/// build time by masking_tables_gen from iconv's code page and the masking
/// rule (masking_rule.h), so that no program reads iconv at run time.
namespace torvik::tables {

/// The code page 936 code of a UTF-16 unit as its 16 bits; 0 when the unit
/// has none (only U+0000 has the code 0).
extern const std::uint16_t kCodeOfUnit[0x10000];

/// The unit of a code (indexed by the code's 16 bits); 0 when the code is no
/// character (only the code 0 is U+0000).
extern const std::uint16_t kUnitOfCode[0x10000];

/// The code point that masking (resp. unmasking) with ShiftAmount turns a BMP
/// unit into; the unit itself when it passes through.
extern const std::uint32_t kMaskUnit[0x10000];
extern const std::uint32_t kUnmaskUnit[0x10000];

/// The same for the plane-15 marker U+F0000 + index.
extern const std::uint32_t kMaskMarker[0x10000];
extern const std::uint32_t kUnmaskMarker[0x10000];

}  // namespace torvik::tables
