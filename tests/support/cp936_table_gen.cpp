// SPDX-License-Identifier: GPL-3.0-or-later
// Writes src/lookup/codepage/cp936_table.cpp from the system's iconv "CP936".
// Run once, by hand, when the table is first made; the table is committed and
// cp936_table_test holds it against iconv wherever iconv has the code page.
//
//   cp936_table_gen OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <string>

#include "cp936_iconv.h"

namespace {

template <class Entry>
void WriteTable(std::ofstream& out, const char* name, Entry entry) {
    out << "const std::uint16_t " << name << "[0x10000] = {";
    char number[16];
    for (unsigned i = 0; i < 0x10000; ++i) {
        if (i % 16 == 0) out << "\n   ";
        std::snprintf(number, sizeof number, " 0x%X,", static_cast<unsigned>(entry(i)));
        out << number;
    }
    out << "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    namespace source = torvik::cp936::iconv_source;
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp936_table_gen OUTPUT.cpp\n");
        return 2;
    }
    if (!source::Available()) {
        std::fprintf(stderr, "cp936_table_gen: iconv has no CP936 here\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// SPDX-License-Identifier: GPL-3.0-or-later\n"
           "// Code page 936 as Windows has it, from iconv's \"CP936\" (generated once by\n"
           "// tests/support/cp936_table_gen.cpp): a code counts as a character only where\n"
           "// decoding and encoding agree, so the two tables are each other's inverse.\n"
           "#include \"codepage/cp936_table.h\"\n\n"
           "namespace torvik::tables {\n\n";
    WriteTable(out, "kCodeOfUnit", [&](unsigned unit) {
        const auto code = source::CodeOf(static_cast<char16_t>(unit));
        return static_cast<std::uint16_t>(code ? *code : 0);
    });
    WriteTable(out, "kUnitOfCode", [&](unsigned code) {
        const auto unit = source::CharOf(static_cast<std::int16_t>(code));
        return static_cast<std::uint16_t>(unit ? *unit : 0);
    });
    out << "}  // namespace torvik::tables\n";
    out.close();
    return out ? 0 : 1;
}
