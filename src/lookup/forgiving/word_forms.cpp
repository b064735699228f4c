// SPDX-License-Identifier: GPL-3.0-or-later
#include "forgiving/word_forms.h"

#include <algorithm>
#include <array>
#include <utility>

namespace torvik::forms {
namespace {

// One irregular form and its bases; an entry that lists a single base leaves the second as the
// empty view, which InflectionBases skips.
struct Irregular {
    std::u16string_view form;
    std::array<std::u16string_view, 2> bases;
};

// Irregular forms of words engineers look up; where two bases are possible,
// the engineering one first (axes of a machine before axes for chopping).
constexpr Irregular kIrregular[] = {
    {u"teeth", {u"tooth"}},         {u"feet", {u"foot"}},
    {u"axes", {u"axis", u"axe"}},   {u"dies", {u"die"}},
    {u"indices", {u"index"}},       {u"indexes", {u"index"}},
    {u"matrices", {u"matrix"}},     {u"vertices", {u"vertex"}},
    {u"apices", {u"apex"}},         {u"radii", {u"radius"}},
    {u"loci", {u"locus"}},          {u"foci", {u"focus"}},
    {u"nuclei", {u"nucleus"}},      {u"stimuli", {u"stimulus"}},
    {u"criteria", {u"criterion"}},  {u"phenomena", {u"phenomenon"}},
    {u"analyses", {u"analysis"}},   {u"bases", {u"base", u"basis"}},
    {u"crises", {u"crisis"}},       {u"hypotheses", {u"hypothesis"}},
    {u"syntheses", {u"synthesis"}}, {u"theses", {u"thesis"}},
    {u"spectra", {u"spectrum"}},    {u"media", {u"medium"}},
    {u"data", {u"datum"}},          {u"strata", {u"stratum"}},
    {u"maxima", {u"maximum"}},      {u"minima", {u"minimum"}},
    {u"formulae", {u"formula"}},    {u"antennae", {u"antenna"}},
    {u"knives", {u"knife"}},        {u"halves", {u"half"}},
    {u"leaves", {u"leaf"}},         {u"shelves", {u"shelf"}},
    {u"lives", {u"life"}},          {u"mice", {u"mouse"}},
    {u"men", {u"man"}},             {u"worn", {u"wear"}},
    {u"wore", {u"wear"}},           {u"bent", {u"bend"}},
    {u"ground", {u"grind"}},        {u"driven", {u"drive"}},
    {u"drove", {u"drive"}},         {u"wound", {u"wind"}},
    {u"built", {u"build"}},         {u"bound", {u"bind"}},
    {u"struck", {u"strike"}},       {u"held", {u"hold"}},
    {u"fed", {u"feed"}},            {u"led", {u"lead"}},
    {u"made", {u"make"}},           {u"shaken", {u"shake"}},
    {u"spun", {u"spin"}},           {u"thrown", {u"throw"}},
    {u"drawn", {u"draw"}},          {u"drew", {u"draw"}},
    {u"sawn", {u"saw"}},            {u"sewn", {u"sew"}},
    {u"shorn", {u"shear"}},         {u"sheared", {u"shear"}},
    {u"slung", {u"sling"}},         {u"stuck", {u"stick"}},
    {u"swung", {u"swing"}},         {u"taken", {u"take"}},
    {u"torn", {u"tear"}},           {u"wrung", {u"wring"}},
    {u"frozen", {u"freeze"}},       {u"froze", {u"freeze"}},
    {u"broken", {u"break"}},        {u"broke", {u"break"}},
    {u"chosen", {u"choose"}},       {u"fallen", {u"fall"}},
    {u"flown", {u"fly"}},           {u"grown", {u"grow"}},
    {u"hung", {u"hang"}},           {u"laid", {u"lay"}},
    {u"lain", {u"lie"}},            {u"lost", {u"lose"}},
    {u"meant", {u"mean"}},          {u"rung", {u"ring"}},
    {u"risen", {u"rise"}},          {u"shot", {u"shoot"}},
    {u"shown", {u"show"}},          {u"shrunk", {u"shrink"}},
    {u"spent", {u"spend"}},         {u"sprung", {u"spring"}},       {u"stood", {u"stand"}},
    {u"stolen", {u"steal"}},        {u"sunk", {u"sink"}},
    {u"woven", {u"weave"}},         {u"written", {u"write"}},
    {u"swept", {u"sweep"}},         {u"kept", {u"keep"}},
    {u"bled", {u"bleed"}},          {u"bred", {u"breed"}},
    {u"sped", {u"speed"}},          {u"lit", {u"light"}},
    {u"dug", {u"dig"}},             {u"strung", {u"string"}},
    {u"stung", {u"sting"}},         {u"clung", {u"cling"}},
    {u"flung", {u"fling"}},         {u"spilt", {u"spill"}},
    {u"dealt", {u"deal"}},          {u"felt", {u"feel"}},
    {u"sought", {u"seek"}},         {u"taught", {u"teach"}},
    {u"brought", {u"bring"}},       {u"bought", {u"buy"}},
    {u"caught", {u"catch"}},        {u"thought", {u"think"}},
    {u"fought", {u"fight"}},        {u"hidden", {u"hide"}},
    {u"bitten", {u"bite"}},         {u"ridden", {u"ride"}},
    {u"slid", {u"slide"}},          {u"mown", {u"mow"}},
    {u"sown", {u"sow"}},            {u"shone", {u"shine"}},
    {u"withdrawn", {u"withdraw"}},
    };

// Character pairs that SpellingVariants tries in both directions, replacing every occurrence of
// one member by the other.
constexpr std::pair<char16_t, char16_t> kInterchangeable[] = {
    {u'形', u'型'}, {u'联', u'连'}, {u'黏', u'粘'}, {u'矫', u'校'},
    {u'碳', u'炭'}, {u'象', u'像'}, {u'叠', u'迭'}, {u'嘴', u'咀'},
    {u'芯', u'心'}, {u'杠', u'杆'}, {u'摩', u'磨'},
};

// ASCII letters only, so a word with a digit, an accented letter or a Chinese character is no
// candidate for inflection or splitting.
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// ASCII-only lowering; every other unit is returned unchanged.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

bool IsVowel(char16_t c) {
    return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u';
}

// A word ending in consonant, vowel, consonant (fin, machin, rotat) lost an
// "e" to its ending: had it none, the ending would have doubled the consonant
// (finner, cutting).
bool EndsConsonantVowelConsonant(std::u16string_view w) {
    // Called on the lowercased stem; under three letters there is no consonant-vowel-consonant
    // ending to judge.
    if (w.size() < 3) return false;
    const char16_t a = w[w.size() - 3], b = w[w.size() - 2], c = w[w.size() - 1];
    // A final w, x or y never counts, so stems like "flow" or "box" get the bare stem first and
    // the "e" form second.
    return !IsVowel(a) && IsVowel(b) && !IsVowel(c) && c != u'w' && c != u'x' && c != u'y';
}

// Collects candidate bases for the last word in the order they are proposed, each rejoined to the
// prefix and kept once. Suffix tests run on the lowercased copy, but each base is cut from the
// word as typed. The prefix and word are views, so the keyword must outlive the object.
class Bases {
public:
    Bases(std::u16string_view prefix, std::u16string_view word)
        : m_prefix(prefix), m_word(word), m_keyword(std::u16string(prefix) + std::u16string(word)) {
        for (char16_t c : word) m_lower += Lower(c);
    }

    // Ends in `suffix` with at least two letters before it.
    bool endsWith(std::u16string_view suffix) const {
        // The "+ 1" demands two letters before the suffix: "ties" (4 letters, "ies") is declined,
        // while "flies" (5) gives "fly".
        return m_lower.size() > suffix.size() + 1 && m_lower.ends_with(suffix);
    }
    // The word less `cut` letters, plus `added`.
    void add(std::size_t cut, std::u16string_view added = {}) {
        // The caller must first check with endsWith so that `cut` never exceeds the word; cutting
        // the typed word keeps its case, so "Bearings" cut by 1 gives "Bearing".
        addWhole(std::u16string(m_word.substr(0, m_word.size() - cut)) + std::u16string(added));
    }
    // The prefix and `base`, unless that is the keyword itself or proposed already.
    void addWhole(std::u16string_view base) {
        std::u16string whole = std::u16string(m_prefix) + std::u16string(base);
        // A linear search keeps first-proposal order, which ranks the candidates.
        if (whole != m_keyword && std::find(m_out.begin(), m_out.end(), whole) == m_out.end()) {
            m_out.push_back(std::move(whole));
        }
    }
    // The base an ending of `cut` letters leaves: the stem, and the stem with
    // the "e" the ending took away, in the likelier order.
    void addStem(std::size_t cut) {
        // "machined" cut by 2 leaves "machin" (h, i, n), so "machine" comes before "machin";
        // "pointed" leaves "point", ending "int", so "point" comes first and "pointe" second.
        if (EndsConsonantVowelConsonant(std::u16string_view(m_lower).substr(0, m_lower.size() - cut))) {
            add(cut, u"e");
            add(cut);
        } else {
            add(cut);
            add(cut, u"e");
        }
    }
    // The stem before `cut` letters ends in a consonant an ending doubled
    // (tapped, cutting, equipped): after a single vowel, so "bearring" is no
    // form of "bear".
    bool doubledBefore(std::size_t cut) const {
        // Needs the doubled pair, the vowel before it and at least one more letter beyond the cut.
        if (m_lower.size() < cut + 3) return false;
        // "tapped" with cut 2: `at` is 3 (the second "p"), the first "p" is at 2 and "a" at 1; the
        // letter before "a" is "t", a consonant, so the word yields "tap".
        const std::size_t at = m_lower.size() - cut - 1;  // the second of the pair
        const char16_t last = m_lower[at];
        // A pair of vowels, of "s" or of "l" is never taken as doubled, so "passed" gets only the
        // stem forms from addStem.
        if (last != m_lower[at - 1] || IsVowel(last) || last == u's' || last == u'l') return false;
        if (!IsVowel(m_lower[at - 2])) return false;
        // The vowel is the first letter ("upped": pair at 2 and 3, "u" at 0), so nothing precedes
        // it to check.
        if (at < 3) return true;
        const char16_t before = m_lower[at - 3];
        // Two vowels before the pair reject it ("bearring": "e" before "a"), except "qu", which
        // counts as a consonant: "equipped" gives "equip".
        return !IsVowel(before) || (before == u'u' && at >= 4 && m_lower[at - 4] == u'q');
    }
    const std::u16string& lower() const { return m_lower; }
    // Moves the results out; called once, as the object's last use.
    std::vector<std::u16string> take() && { return std::move(m_out); }

private:
    std::u16string_view m_prefix;
    std::u16string_view m_word;
    std::u16string m_keyword;
    std::u16string m_lower;
    std::vector<std::u16string> m_out;
};

}  // namespace

// Only the last word is undone: "lock nuts" splits after the last space into prefix "lock " and
// word "nuts". Every rule below is tried independently in this fixed order, so one word can yield
// bases from several endings, earlier rules ranking higher.
std::vector<std::u16string> InflectionBases(std::u16string_view keyword) {
    const auto start = keyword.find_last_of(u" -");
    const std::u16string_view prefix =
        start == std::u16string_view::npos ? std::u16string_view{} : keyword.substr(0, start + 1);
    const std::u16string_view word = keyword.substr(prefix.size());
    // Last words under three letters or with any non-ASCII-letter character yield no bases.
    if (word.size() < 3 || !std::all_of(word.begin(), word.end(), IsLetter)) return {};

    Bases bases(prefix, word);
    const std::u16string& w = bases.lower();
    // Irregular bases are compared with the lowercased word and come first; they are added as the
    // table spells them, so "Teeth" gives "tooth", not "Tooth".
    for (const Irregular& irregular : kIrregular) {
        if (irregular.form != w) continue;
        for (std::u16string_view base : irregular.bases) {
            if (!base.empty()) bases.addWhole(base);
        }
    }
    // "assemblies" gives "assembly" here, then "assemblie" from the plural rule below.
    if (bases.endsWith(u"ies")) bases.add(3, u"y");
    if (bases.endsWith(u"ves")) {
        bases.add(3, u"f");
        bases.add(3, u"fe");
    }
    // Words ending "ss", "us" or "is" are not taken as plurals ("brass", "axis").
    if (bases.endsWith(u"s") && !w.ends_with(u"ss") && !w.ends_with(u"us") &&
        !w.ends_with(u"is")) {
        // "-es" after a hissing sound (boxes, switches, gases), else only "-s".
        if (bases.endsWith(u"ses") || bases.endsWith(u"xes") || bases.endsWith(u"zes") ||
            bases.endsWith(u"ches") || bases.endsWith(u"shes")) {
            // After a hissing sound the "es" is removed first: "boxes" gives "box", then "boxe";
            // the later "es" cut would give "box" again and is dropped.
            bases.add(2);
        }
        bases.add(1);
        // Otherwise the "s"-only base ranks first: "gauges" gives "gauge", then "gaug".
        if (bases.endsWith(u"es") && !bases.endsWith(u"ies")) bases.add(2);
    }
    if (bases.endsWith(u"ied")) bases.add(3, u"y");
    if (bases.endsWith(u"ed") && !bases.endsWith(u"ied")) {
        // The undoubled stem ranks before the plain stems: "tapped" gives "tap", then "tapp" and
        // "tappe"; the dictionary decides which are entries.
        if (bases.doubledBefore(2)) bases.add(3);
        bases.addStem(2);
    }
    if (bases.endsWith(u"ing")) {
        // "cutting" gives "cut" first, then "cutt" and "cutte" from addStem.
        if (bases.doubledBefore(3)) bases.add(4);
        bases.addStem(3);
    }
    if (bases.endsWith(u"iest")) bases.add(4, u"y");
    if (bases.endsWith(u"est") && !bases.endsWith(u"iest")) {
        if (bases.doubledBefore(3)) bases.add(4);
        bases.addStem(3);
    }
    if (bases.endsWith(u"ier")) bases.add(3, u"y");
    if (bases.endsWith(u"er") && !bases.endsWith(u"ier")) {
        // Agent nouns also match ("washer" gives "wash" and "washe").
        if (bases.doubledBefore(2)) bases.add(3);
        bases.addStem(2);
    }
    // Latin and Greek plurals of technical words: vortices, helices, quanta,
    // criteria, abscissae, diagnoses, radii; and foremen.
    if (bases.endsWith(u"ices")) {
        // These come after the plain plural bases: "vortices" first gives "vortice" and "vortic",
        // then "vortex" and "vortix".
        bases.add(4, u"ex");
        bases.add(4, u"ix");
    }
    // "quanta" gives "quantum".
    if (bases.endsWith(u"a") && !bases.endsWith(u"ia")) bases.add(1, u"um");
    if (bases.endsWith(u"ia")) {
        // "criteria" gives "criterium" and then "criterion".
        bases.add(1, u"um");
        bases.add(1, u"on");
    }
    // Ranks after the "-um" base from the rule above: "phenomena" gives "phenomenum", then
    // "phenomenon".
    if (bases.endsWith(u"ena")) bases.add(1, u"on");
    // "abscissae" gives "abscissa".
    if (bases.endsWith(u"ae")) bases.add(1);
    // "diagnoses" gives "diagnosis", after "diagnos" and "diagnose" from the hissing-sound rule.
    if (bases.endsWith(u"ses")) bases.add(2, u"is");
    // "fungi" gives "fungus".
    if (bases.endsWith(u"i")) bases.add(1, u"us");
    // "foremen" gives "foreman".
    if (bases.endsWith(u"men")) bases.add(2, u"an");
    return std::move(bases).take();
}

// Variants come in a fixed order: separator swaps, then character-pair swaps, then splits of
// joined words. Each is listed once, and the keyword itself is never listed.
std::vector<std::u16string> SpellingVariants(std::u16string_view keyword) {
    std::vector<std::u16string> out;
    auto add = [&](std::u16string variant) {
        if (variant != keyword && std::find(out.begin(), out.end(), variant) == out.end()) {
            out.push_back(std::move(variant));
        }
    };
    // The keyword with its separators `from` replaced by `to`: all of them,
    // or only the one at `only`.
    auto replaced = [&](char16_t from, std::u16string_view to,
                        std::size_t only = std::u16string_view::npos) {
        std::u16string text;
        for (std::size_t i = 0; i < keyword.size(); ++i) {
            if (keyword[i] == from && (only == std::u16string_view::npos || only == i)) {
                text += to;
            } else {
                text += keyword[i];
            }
        }
        return text;
    };
    // A hyphen is dropped or becomes a space, and a space is dropped or becomes a hyphen:
    // "lock-nut" gives "locknut" and "lock nut".
    for (const auto& [from, others] : {std::pair{u'-', std::array<std::u16string_view, 2>{u"", u" "}},
                                       std::pair{u' ', std::array<std::u16string_view, 2>{u"", u"-"}}}) {
        if (keyword.find(from) == std::u16string_view::npos) continue;
        for (std::u16string_view to : others) add(replaced(from, to));
        // Replacing one separator at a time adds mixed forms only when there are two or more
        // ("a-b-c" gives "ab-c", "a b-c", ...); with one, these repeat the all-replaced forms and
        // add drops them.
        for (std::size_t i = keyword.find(from); i != std::u16string_view::npos;
             i = keyword.find(from, i + 1)) {
            for (std::u16string_view to : others) add(replaced(from, to, i));
        }
    }
    for (const auto& [a, b] : kInterchangeable) {
        // Both directions are tried, so a keyword holding both members of a pair gets one variant
        // for each.
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            if (keyword.find(from) != std::u16string_view::npos) {
                add(replaced(from, std::u16string(1, to)));
            }
        }
    }
    // A word that may be two written together (locknut, bandpass filter):
    // split by a space or a hyphen where both parts have three letters or more;
    // a hyphenated term's words are written apart already.
    const bool hyphenated = keyword.find(u'-') != std::u16string_view::npos;
    // The loop walks runs of ASCII letters. Any hyphen in the keyword skips splitting entirely,
    // and Chinese text has no letter runs to split.
    for (std::size_t start = 0; !hyphenated && start < keyword.size();) {
        std::size_t end = start;
        while (end < keyword.size() && IsLetter(keyword[end])) ++end;
        // Split points leave three letters or more on each side of the run: "bandpass" is split at
        // 3, 4 and 5, giving "ban dpass", "band pass" and "bandp ass", each with a space and with
        // a hyphen.
        for (std::size_t at = start + 3; at + 3 <= end; ++at) {
            for (std::u16string_view separator : {u" ", u"-"}) {
                add(std::u16string(keyword.substr(0, at)) + std::u16string(separator) +
                    std::u16string(keyword.substr(at)));
            }
        }
        // A non-letter is stepped over by one; otherwise the scan resumes at the end of the run
        // just handled.
        start = end == start ? end + 1 : end;
    }
    return out;
}

}  // namespace torvik::forms
