// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/keyword_match.h"

#include <algorithm>
#include <array>

#include "codepage/masking.h"
#include "codepage/stored_text.h"

namespace torvik {
namespace {

// Maps each masked upper-case ASCII letter to its masked lower-case partner,
// so that the match folds case as the unmasked text would: folding the masked
// bytes themselves would pair the wrong characters.
struct CaseFold {
    // Indexed by a stored byte, each entry is the byte the match compares in its place.
    std::array<std::uint8_t, 256> byte{};
    CaseFold() {
        // Start from the identity, so every byte that is not a masked upper-case letter compares
        // as itself.
        for (int b = 0; b < 256; ++b) byte[b] = static_cast<std::uint8_t>(b);
        for (char16_t upper = u'A'; upper <= u'Z'; ++upper) {
            // Each letter is masked with the same ShiftAmount as the stored text, so the table
            // pairs bytes exactly as they appear in the store; upper + 32 is the ASCII lower-case
            // letter, e.g. 'A' + 32 = 'a'.
            const std::u16string from = MaskText(std::u16string(1, upper), ShiftAmount);
            const std::u16string to = MaskText(std::u16string(1, upper + 32), ShiftAmount);
            // Masked letters stay one ASCII byte for any small shift.
            if (from.size() == 1 && to.size() == 1 && from[0] < 0x80 && to[0] < 0x80) {
                // Only single-byte ASCII results are mapped; for any other letter the entry stays
                // the identity, and that letter matches only its own case.
                byte[from[0]] = static_cast<std::uint8_t>(to[0]);
            }
        }
    }
};

// A function-local static is built once, on first use, and C++ makes that first initialisation
// thread-safe.
const CaseFold& Fold() {
    static const CaseFold fold;
    return fold;
}

// Width of a UTF-8 character from its lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx
// gives 3, 11110xxx gives 4. For example, 0xE4 >> 4 is 14, so 3. Continuation or invalid bytes
// count as 1, so a walk always moves forward.
std::size_t Utf8Length(unsigned char lead) {
    return lead < 0x80         ? 1
           : (lead >> 5) == 6  ? 2
           : (lead >> 4) == 14 ? 3
           : (lead >> 3) == 30 ? 4
                               : 1;
}

// Puts a backslash before %, _ and backslash so that, under escape '\', they match only
// themselves; "50%" becomes "50\%".
std::u16string EscapeLike(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + 2);
    for (char16_t c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
        out += c;
    }
    return out;
}

}  // namespace

std::uint8_t FoldMaskedByte(std::uint8_t byte) { return Fold().byte[byte]; }

// m_fold points into the static table, so it stays valid for the life of the program.
KeywordMatch::KeywordMatch(std::u16string_view maskedKeyword) : m_fold(Fold().byte.data()) {
    std::string pattern = ToStoredUtf8(u"%" + EscapeLike(maskedKeyword) + u"%");
    // The LIKE function read its pattern as a C string.
    pattern.resize(std::min(pattern.size(), pattern.find('\0')));

    const auto& fold = Fold().byte;
    // Returns the trailing Literal piece, opening one when the last piece is not a literal, so
    // consecutive literal characters merge into one piece.
    auto literal = [&]() -> std::string& {
        if (m_pieces.empty() || m_pieces.back().kind != Kind::Literal) {
            m_pieces.push_back({Kind::Literal, {}});
        }
        return m_pieces.back().text;
    };
    const std::string_view p = pattern;
    for (std::size_t i = 0; i < p.size();) {
        // The width is clamped to the bytes left, so a truncated sequence at the end is never read
        // past.
        const std::size_t width =
            std::min(Utf8Length(static_cast<unsigned char>(p[i])), p.size() - i);
        const std::string_view ch = p.substr(i, width);
        i += width;
        // An escaped character is literal. A backslash that ends the pattern falls through to the
        // last branch and becomes a literal backslash.
        if (ch == "\\" && i < p.size()) {
            const std::size_t next =
                std::min(Utf8Length(static_cast<unsigned char>(p[i])), p.size() - i);
            for (char c : p.substr(i, next))
                literal() += static_cast<char>(fold[static_cast<unsigned char>(c)]);
            i += next;
        } else if (ch == "%") {
            // Runs of % collapse into one AnyRun, since "%%" matches exactly what "%" does.
            if (m_pieces.empty() || m_pieces.back().kind != Kind::AnyRun) {
                m_pieces.push_back({Kind::AnyRun, {}});
            }
        } else if (ch == "_") {
            m_pieces.push_back({Kind::AnyOne, {}});
        } else {
            // Literals are stored already folded, so folded text compares against them directly.
            for (char c : ch) literal() += static_cast<char>(fold[static_cast<unsigned char>(c)]);
        }
    }
    const auto& pieces = m_pieces;
    // Only the shape %literal%, or a lone %, reduces to a substring search. Anything else leaves
    // m_needle empty and goes through matchFrom.
    if (pieces.size() == 3 && pieces[0].kind == Kind::AnyRun && pieces[1].kind == Kind::Literal &&
        pieces[2].kind == Kind::AnyRun) {
        m_needle = pieces[1].text;
    } else if (pieces.size() == 1 && pieces[0].kind == Kind::AnyRun) {
        m_needle = std::string();
    }
    if (m_needle && !m_needle->empty()) {
        // The bytes that fold to the needle's first: itself and, for a masked
        // lower-case letter, its upper-case partner.
        const auto first = static_cast<std::uint8_t>((*m_needle)[0]);
        // With no other byte folding to it, the set holds first twice.
        std::uint8_t partner = first;
        for (int b = 0; b < 256; ++b) {
            if (fold[b] == first && b != first) partner = static_cast<std::uint8_t>(b);
        }
        m_firstBytes = ByteSet(first, partner);
    }
}

// Substring patterns scan the stored bytes in place; other patterns fold a copy and backtrack.
bool KeywordMatch::matches(std::string_view stored) const {
    const std::uint8_t* fold = m_fold;
    if (m_needle) {
        // "Contains": compared byte by byte as folded, without a folded copy.
        const std::string& needle = *m_needle;
        if (needle.empty()) return true;
        if (stored.size() < needle.size()) return false;
        const auto* text = reinterpret_cast<const unsigned char*>(stored.data());
        // The last start at which the needle still fits: 10 stored bytes and a 3-byte needle give
        // starts 0 to 7.
        const std::size_t last = stored.size() - needle.size();
        for (std::size_t i = 0; i <= last; ++i) {
            // Eight bytes at a time past those that cannot start a match.
            while (i + 8 <= last + 1 && !m_firstBytes.mayHold(text + i)) i += 8;
            // The skip can carry i past last.
            if (i > last) break;
            if (fold[text[i]] != static_cast<unsigned char>(needle[0])) continue;
            std::size_t k = 1;
            while (k < needle.size() && fold[text[i + k]] == static_cast<unsigned char>(needle[k]))
                ++k;
            if (k == needle.size()) return true;
        }
        return false;
    }
    // The whole text is folded once so that matchFrom can compare plain bytes.
    std::string folded(stored.size(), '\0');
    for (std::size_t i = 0; i < stored.size(); ++i) {
        folded[i] = static_cast<char>(fold[static_cast<unsigned char>(stored[i])]);
    }
    return matchFrom(0, folded);
}

// General matcher for the patterns that lone surrogates make of a keyword.
bool KeywordMatch::matchFrom(std::size_t piece, std::string_view text) const {
    // LIKE matches the whole text, so the pieces succeed only when the text is used up.
    if (piece == m_pieces.size()) return text.empty();
    const Piece& current = m_pieces[piece];
    switch (current.kind) {
        case Kind::Literal:
            // substr clamps to the text, so a text shorter than the literal simply fails.
            return text.substr(0, current.text.size()) == current.text &&
                   matchFrom(piece + 1, text.substr(current.text.size()));
        case Kind::AnyOne:
            if (text.empty()) return false;
            return matchFrom(piece + 1,
                             text.substr(std::min(Utf8Length(static_cast<unsigned char>(text[0])),
                                                  text.size())));
        case Kind::AnyRun:
            // Tries every split at character boundaries, shortest first, including the empty
            // remainder once at reaches the end.
            for (std::size_t at = 0;; at += Utf8Length(static_cast<unsigned char>(text[at]))) {
                if (matchFrom(piece + 1, text.substr(std::min(at, text.size())))) return true;
                if (at >= text.size()) return false;
            }
    }
    return false;
}

}  // namespace torvik
