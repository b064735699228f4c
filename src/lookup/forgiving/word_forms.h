// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Other spellings of a keyword that may be what the user meant: the rules
/// propose, the dictionary decides (a form counts only where it is an entry of
/// its own).
namespace torvik::forms {

/// Base forms of an English keyword that may be an inflection: its last word
/// with a plural, -ed, -ing, -er or -est ending undone (with the usual
/// spelling changes), or the base of an irregular form engineers meet (teeth,
/// indices, radii, worn, ground, ...), most likely first. The kept part keeps
/// its case. None for a keyword whose last word is not English letters.
std::vector<std::u16string> InflectionBases(std::u16string_view keyword);

/// The keyword written the other ways engineers write it: words split by a
/// space or a hyphen joined or split the other way ("lock nut", "lock-nut",
/// "locknut"), a word that may be two written together split by a space or a
/// hyphen ("bandpass filter": "band pass filter", "band-pass filter"), and
/// Chinese with one of the characters engineers use interchangeably swapped
/// for its partner (形/型, 联/连, 黏/粘, 矫/校, ...).
std::vector<std::u16string> SpellingVariants(std::u16string_view keyword);

}  // namespace torvik::forms
