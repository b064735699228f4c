// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary_gen.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#include "codepage/cp936.h"
#include "codepage/utf8.h"
#include "test_support.h"

namespace torvik::bench {
namespace {

// A fixed vocabulary: about one word in sixteen holds "in", so a two-letter
// keyword such as "in" hits tens of thousands of rows, as in real dictionaries.
const std::vector<std::string>& Words() {
    // Built on the first call only; the reference returned stays valid for the whole run, and
    // MakeDictionary picks words from it by index.
    static const std::vector<std::string> words = {
        "gear", "shaft", "bearing", "spring", "valve", "pump", "motor", "current", "voltage",
        "of", "the", "a", "to", "for", "with", "by", "on", "at", "as", "or", "and", "used",
        "part", "device", "unit", "system", "control", "power", "load", "steel", "iron",
        "copper", "wire", "cable", "switch", "relay", "fuse", "circuit", "board", "chip",
        "sensor", "meter", "gauge", "tool", "drill", "lathe", "mill", "press", "die", "mould",
        "cast", "forge", "weld", "joint", "bolt", "nut", "screw", "rivet", "key", "dowel",
        "hole", "slot", "groove", "thread", "pitch", "tooth", "rack", "chain", "belt",
        "pulley", "wheel", "axle", "hub", "rim", "disc", "plate", "sheet", "tube", "pipe",
        "hose", "seal", "collar", "gasket", "oil", "grease", "fluid", "air", "gas", "water",
        "heat", "cold", "temperature", "pressure", "flow", "speed", "torque", "force",
        "stress", "strain", "fatigue", "crack", "wear", "friction", "surface", "polish",
        "rough", "smooth", "hard", "soft", "brittle", "ductile", "elastic", "plastic",
        "engine", "machine", "line", "winding", "honed", "sleeve",
        "high", "low", "fast", "slow", "small", "large", "open", "closed", "fixed", "free",
        "cross", "section", "angle", "radius", "diameter", "length", "width", "depth",
        "transformer", "generator", "rectifier", "inverter", "capacitor", "resistor",
        "inductor", "diode", "transistor", "amplifier", "signal", "noise", "filter",
        "frequency", "phase", "wave", "pulse", "digital", "analog", "logic", "gate",
        "memory", "register", "counter", "timer", "clock", "bus", "port", "terminal",
    };
    return words;
}

// Collects the code points that the double-byte codes with lead 0xB0 to 0xD7 and trail 0xA1 to
// 0xFE map to, in code order. That is 40 by 94 codes, so at most 3760 characters, fewer where
// CharOf yields nothing.
std::vector<char16_t> ChineseCharacters() {
    std::vector<char16_t> chars;
    // GB2312 level-one characters, the everyday ones.
    for (int lead = 0xB0; lead <= 0xD7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            // The two-byte code is moved into std::int16_t range: lead 0xB0 and trail 0xA1 give
            // 0xB0A1, which is 45217, and minus 65536 that is -20319.
            if (auto c = cp936::CharOf(static_cast<std::int16_t>((lead << 8 | trail) - 0x10000))) {
                chars.push_back(*c);
            }
        }
    }
    return chars;
}

}  // namespace

void MakeDictionary(const std::string& folder, std::size_t rows) {
    namespace fs = std::filesystem;
    // A fixed seed, so every call with the same row count writes the same entries and runs stay
    // comparable.
    std::mt19937 random(2008);
    const auto& words = Words();
    const std::vector<char16_t> chinese = ChineseCharacters();
    std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
    std::uniform_int_distribution<std::size_t> character(0, chinese.size() - 1);
    // Both bounds are inclusive: one to eight words, and one to eight characters.
    std::uniform_int_distribution<int> wordCount(1, 8), chineseLength(1, 8);
    test::Rows entries;
    entries.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        std::string en;
        for (int w = wordCount(random); w > 0; --w) {
            const std::string& next = words[word(random)];
            // The first word is always taken. A later word that would pass 60 characters ends the
            // row rather than being skipped: with 55 characters so far, "gear" makes 60 and is
            // kept, then "of" would make 63 and stops the loop.
            if (!en.empty() && en.size() + 1 + next.size() > 60) break;
            if (!en.empty()) en += ' ';
            en += next;
        }
        std::u16string cn;
        for (int c = chineseLength(random); c > 0; --c) cn += chinese[character(random)];
        // The English is stored as UTF-16 like the Chinese term, so MakeAppFolder and the text
        // file below get the same pairs.
        entries.emplace_back(utf8::Decode(en), std::move(cn));
    }

    // Indexed as torvik-build's import leaves a dictionary.
    test::MakeAppFolder(folder, entries, /*indexed=*/true);
    const fs::path textPath = fs::path(folder) / "dictionary.txt";
    // Binary mode keeps each line ending a single newline on every platform.
    std::ofstream text(textPath, std::ios::binary);
    for (const auto& [en, cn] : entries) {
        // One entry per line, with the English and the Chinese joined by "&&" and both written as
        // UTF-8.
        text << utf8::Encode(en) << "&&" << utf8::Encode(cn) << '\n';
    }
    // A file that failed to open leaves the stream failed as well, so this one check also covers
    // that case.
    if (!text.flush()) throw std::runtime_error("cannot write " + textPath.string());
}

}  // namespace torvik::bench
