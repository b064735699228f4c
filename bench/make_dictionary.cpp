// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a benchmark application folder: make_dictionary FOLDER [ROWS]
#include <cstdlib>
#include <exception>
#include <iostream>

#include "dictionary_gen.h"

// Exits with 2 on bad usage, 1 when writing fails and 0 otherwise. ROWS defaults to 200000, and
// text that strtoul cannot read gives 0 rows.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: make_dictionary FOLDER [ROWS]\n";
        return 2;
    }
    const std::size_t rows = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 200000;
    try {
        torvik::bench::MakeDictionary(argv[1], rows);
    } catch (const std::exception& e) {
        std::cerr << "make_dictionary: failed to write " << argv[1] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
