// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <cstdlib>

// A fuzz target's check: a failed one says what failed and aborts, which
// libFuzzer reports as a finding with its input (fuzz/run.sh shows "fuzz:" lines).
inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}
