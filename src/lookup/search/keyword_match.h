// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik {

/// The rule that decides whether a stored (masked) text holds a keyword: the
/// LIKE comparison the dictionary has always used, `column like '%' + masked
/// keyword + '%' escape '\'` with "%", "_" and "\" of the keyword escaped, on
/// the text as the store keeps it (UTF-8), where an ASCII letter matches
/// either case as the unmasked text would. Both the scan and the index's
/// candidates are decided by it.
class KeywordMatch {
  public:
    /// The match for a masked keyword (non-empty, trimmed before masking).
    explicit KeywordMatch(std::u16string_view maskedKeyword);

    /// True when `stored`, a column's text as the store keeps it, holds the keyword.
    bool matches(std::string_view stored) const;

    /// The folded text every match contains, when the pattern is exactly
    /// "contains this text" (it is, but for keywords with lone surrogates);
    /// an index may propose candidates from it.
    const std::optional<std::string>& needle() const { return m_needle; }

  private:
    enum class Kind { Literal, AnyRun, AnyOne };
    struct Piece {
        Kind kind;
        std::string text;
    };
    bool matchFrom(std::size_t piece, std::string_view text) const;

    // Tells whether eight bytes may hold one of two byte values.
    class ByteSet {
      public:
        ByteSet() = default;
        ByteSet(std::uint8_t a, std::uint8_t b) : m_a(kOnes * a), m_b(kOnes * b) {}
        bool mayHold(const unsigned char* eight) const {
            std::uint64_t word;
            std::memcpy(&word, eight, 8);
            return HasZeroByte(word ^ m_a) || HasZeroByte(word ^ m_b);
        }

      private:
        static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        static bool HasZeroByte(std::uint64_t w) { return ((w - kOnes) & ~w & (kOnes << 7)) != 0; }
        std::uint64_t m_a = 0;
        std::uint64_t m_b = 0;
    };

    const std::uint8_t* m_fold;  // 256 bytes: each byte as the match compares it
    std::vector<Piece> m_pieces;
    std::optional<std::string> m_needle;
    ByteSet m_firstBytes;
};

/// A masked text's byte with the masked upper-case ASCII letters replaced by
/// their masked lower-case partners, as the match compares them.
std::uint8_t FoldMaskedByte(std::uint8_t byte);

}  // namespace torvik
