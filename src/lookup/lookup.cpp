#include "lookup.h"

#include <sqlite3.h>

#include <array>
#include <cstring>

#include "app_folder.h"
#include "masking.h"
#include "store.h"

namespace torvik {
namespace {

constexpr char16_t kEscape = u'\\';

// Maps each masked upper-case ASCII letter to its masked lower-case partner,
// so that LIKE folds case as the unmasked text would. SQLite's own LIKE would
// fold the masked bytes instead, which pairs the wrong characters.
struct CaseFold {
    std::array<unsigned char, 256> byte{};
    CaseFold() {
        for (int b = 0; b < 256; ++b) byte[b] = static_cast<unsigned char>(b);
        for (char16_t upper = u'A'; upper <= u'Z'; ++upper) {
            const std::u16string from = MaskText(std::u16string(1, upper), ShiftAmount);
            const std::u16string to = MaskText(std::u16string(1, upper + 32), ShiftAmount);
            // Masked letters stay one ASCII byte for any small shift.
            if (from.size() == 1 && to.size() == 1 && from[0] < 0x80 && to[0] < 0x80) {
                byte[from[0]] = static_cast<unsigned char>(to[0]);
            }
        }
    }
};

const CaseFold& Fold() {
    static const CaseFold fold;
    return fold;
}

// A LIKE pattern cut into pieces: literal runs (folded), '%' and '_'.
struct Pattern {
    enum class Kind { Literal, AnyRun, AnyOne };
    struct Piece {
        Kind kind;
        std::string text;
    };
    std::vector<Piece> pieces;
    // Set when the pattern is "%literal%", the only shape the lookup builds.
    bool isContains = false;
    std::string needle;
};

std::size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
}

Pattern ParsePattern(std::string_view pattern, std::string_view escape) {
    const auto& fold = Fold().byte;
    Pattern parsed;
    auto literal = [&]() -> std::string& {
        if (parsed.pieces.empty() || parsed.pieces.back().kind != Pattern::Kind::Literal) {
            parsed.pieces.push_back({Pattern::Kind::Literal, {}});
        }
        return parsed.pieces.back().text;
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const std::size_t width =
            std::min(Utf8Length(static_cast<unsigned char>(pattern[i])), pattern.size() - i);
        const std::string_view ch = pattern.substr(i, width);
        i += width;
        if (!escape.empty() && ch == escape && i < pattern.size()) {
            const std::size_t next =
                std::min(Utf8Length(static_cast<unsigned char>(pattern[i])), pattern.size() - i);
            for (char c : pattern.substr(i, next)) literal() += static_cast<char>(fold[static_cast<unsigned char>(c)]);
            i += next;
        } else if (ch == "%") {
            if (parsed.pieces.empty() || parsed.pieces.back().kind != Pattern::Kind::AnyRun) {
                parsed.pieces.push_back({Pattern::Kind::AnyRun, {}});
            }
        } else if (ch == "_") {
            parsed.pieces.push_back({Pattern::Kind::AnyOne, {}});
        } else {
            for (char c : ch) literal() += static_cast<char>(fold[static_cast<unsigned char>(c)]);
        }
    }
    const auto& p = parsed.pieces;
    if (p.size() == 3 && p[0].kind == Pattern::Kind::AnyRun &&
        p[1].kind == Pattern::Kind::Literal && p[2].kind == Pattern::Kind::AnyRun) {
        parsed.isContains = true;
        parsed.needle = p[1].text;
    } else if (p.size() == 1 && p[0].kind == Pattern::Kind::AnyRun) {
        parsed.isContains = true;
    }
    return parsed;
}

// General matcher for patterns the lookup itself never builds.
bool MatchFrom(const std::vector<Pattern::Piece>& pieces, std::size_t piece, std::string_view text) {
    if (piece == pieces.size()) return text.empty();
    const auto& current = pieces[piece];
    switch (current.kind) {
        case Pattern::Kind::Literal:
            return text.substr(0, current.text.size()) == current.text &&
                   MatchFrom(pieces, piece + 1, text.substr(current.text.size()));
        case Pattern::Kind::AnyOne:
            if (text.empty()) return false;
            return MatchFrom(pieces, piece + 1,
                             text.substr(std::min(Utf8Length(static_cast<unsigned char>(text[0])),
                                                  text.size())));
        case Pattern::Kind::AnyRun:
            for (std::size_t at = 0;; at += Utf8Length(static_cast<unsigned char>(text[at]))) {
                if (MatchFrom(pieces, piece + 1, text.substr(std::min(at, text.size())))) return true;
                if (at >= text.size()) return false;
            }
    }
    return false;
}

void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        return;  // NULL result, as the built-in LIKE gives
    }
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(context, 0));
    if (!pattern) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const std::string_view escape =
            argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL
                ? reinterpret_cast<const char*>(sqlite3_value_text(argv[2]))
                : "";
        pattern = new Pattern(ParsePattern(p, escape));
        sqlite3_set_auxdata(context, 0, pattern, [](void* data) { delete static_cast<Pattern*>(data); });
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const std::string_view text(raw, sqlite3_value_bytes(argv[1]));

    thread_local std::string folded;
    folded.resize(text.size());
    const auto& fold = Fold().byte;
    for (std::size_t i = 0; i < text.size(); ++i) {
        folded[i] = static_cast<char>(fold[static_cast<unsigned char>(text[i])]);
    }
    const bool match = pattern->isContains
                           ? std::string_view(folded).find(pattern->needle) != std::string_view::npos
                           : MatchFrom(pattern->pieces, 0, folded);
    sqlite3_result_int(context, match ? 1 : 0);
}

void InstallLike(sqlite3* db) {
    for (int args : {2, 3}) {
        sqlite3_create_function(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                LikeFunction, nullptr, nullptr);
    }
}

std::u16string EscapeLike(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + 2);
    for (char16_t c : text) {
        if (c == u'%' || c == u'_' || c == kEscape) out += kEscape;
        out += c;
    }
    return out;
}

}  // namespace

const std::u16string& HitList::text(std::size_t k) const {
    static const std::u16string kEmpty;
    return k < m_texts.size() ? m_texts[k] : kEmpty;
}

HitList HitList::FromStoreOrder(std::vector<std::u16string> texts, std::vector<double> scores) {
    const std::vector<std::size_t> order = RankOrder(scores);
    const std::size_t kept = std::min(order.size(), kCapacity);
    HitList list;
    list.m_texts.reserve(kept);
    list.m_scores.reserve(kept);
    for (std::size_t k = 0; k < kept; ++k) {
        list.m_texts.push_back(std::move(texts[order[k]]));
        list.m_scores.push_back(scores[order[k]]);
    }
    return list;
}

std::u16string_view TrimSpaces(std::u16string_view text) {
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    const auto last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}

Expected<std::optional<HitList>> LookUpLocal(std::string_view appFolder,
                                             std::u16string_view keyword) {
    auto connection =
        Connection::Open(ConnectionString(DictionaryPath(appFolder)), Connection::Mode::ReadOnly);
    if (!connection) return connection.error();

    if (keyword.size() < 2) return std::optional<HitList>();
    const std::u16string_view trimmed = TrimSpaces(keyword);
    // All spaces: nothing to search for, and no length to score against.
    if (trimmed.empty()) return std::optional<HitList>();

    const bool chinese = trimmed.front() > u'~';
    const char* sql = chinese ? "select * from main where cn like ?1 escape '\\'"
                              : "select * from main where en like ?1 escape '\\'";
    InstallLike(connection->handle());
    const std::u16string pattern = u"%" + EscapeLike(MaskText(trimmed, ShiftAmount)) + u"%";
    auto rows = connection->Query(sql, {pattern});
    if (!rows) return rows.error();

    const int searched = rows->ColumnIndex(chinese ? "cn" : "en");
    const int other = rows->ColumnIndex(chinese ? "en" : "cn");
    const double keywordLength = static_cast<double>(trimmed.size());
    std::vector<std::u16string> texts;
    std::vector<double> scores;
    while (!rows->Eof()) {
        std::u16string term = UnmaskText(rows->Field(searched), ShiftAmount);
        scores.push_back(static_cast<double>(term.size()) / keywordLength);
        term += u':';
        term += UnmaskText(rows->Field(other), ShiftAmount);
        texts.push_back(std::move(term));
        if (auto next = rows->MoveNext(); !next) return next.error();
    }
    return std::optional<HitList>(HitList::FromStoreOrder(std::move(texts), std::move(scores)));
}

}  // namespace torvik
