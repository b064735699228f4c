#include "dictionary_search.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <vector>

#include "masking.h"
#include "store.h"

namespace torvik {
namespace {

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

void FoldFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string folded(raw, static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
    const auto& fold = Fold().byte;
    for (char& c : folded) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
    sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

constexpr std::string_view kEnIndex = "main_en_index";
constexpr std::string_view kCnIndex = "main_cn_index";

}  // namespace

void InstallDictionaryFunctions(sqlite3* db) {
    for (int args : {2, 3}) {
        sqlite3_create_function(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                LikeFunction, nullptr, nullptr);
    }
    sqlite3_create_function(db, "torvik_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            FoldFunction, nullptr, nullptr);
}

std::u16string FoldMaskedCase(std::u16string_view masked) {
    const auto& fold = Fold().byte;
    std::u16string out(masked);
    for (char16_t& c : out) {
        if (c < 0x80) c = fold[c];
    }
    return out;
}

std::string_view SearchIndexTable(std::string_view column) {
    return column == "cn" ? kCnIndex : kEnIndex;
}

bool HasSearchIndex(Connection& connection) {
    auto rows = connection.Query(
        "select count(*) from sqlite_master where name in ('main_en_index', 'main_cn_index')");
    return rows && !rows->Eof() && rows->IntField(0) == 2;
}

Expected<std::int64_t> LastRowid(Connection& connection) {
    auto rows = connection.Query("select coalesce(max(rowid), 0) from main");
    if (!rows) return rows.error();
    return rows->IntField(0);
}

Expected<void> UpdateSearchIndex(Connection& connection, std::int64_t afterRowid) {
    InstallDictionaryFunctions(connection.handle());
    for (const std::string_view column : {"en", "cn"}) {
        const std::string table(SearchIndexTable(column));
        // Contentless, positions not kept: the index only proposes candidates.
        auto made = connection.Execute("create virtual table if not exists " + table +
                                       " using fts5(t, tokenize='trigram case_sensitive 1', "
                                       "content='', detail='none')");
        if (!made) return made;
        auto filled = connection.Execute("insert into " + table + "(rowid, t) select rowid, torvik_fold(" +
                                         std::string(column) + ") from main where rowid > " +
                                         std::to_string(afterRowid));
        if (!filled) return filled;
    }
    return {};
}

std::optional<std::u16string> TrigramQuery(std::u16string_view maskedKeyword) {
    const std::u16string folded = FoldMaskedCase(maskedKeyword);
    // Trigrams count characters, so a surrogate pair is one.
    std::vector<std::u16string_view> characters;
    for (std::size_t i = 0; i < folded.size();) {
        const bool pair = folded[i] >= 0xD800 && folded[i] <= 0xDBFF && i + 1 < folded.size() &&
                          folded[i + 1] >= 0xDC00 && folded[i + 1] <= 0xDFFF;
        const std::size_t width = pair ? 2 : 1;
        characters.push_back(std::u16string_view(folded).substr(i, width));
        i += width;
    }
    if (characters.size() < 3) return std::nullopt;
    // The first, middle and last trigram narrow the rows well enough; each
    // further (often common) trigram only adds a long list of rows to merge,
    // and LIKE decides every candidate anyway.
    const std::size_t last = characters.size() - 3;
    std::vector<std::size_t> starts = {0, last / 2, last};
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::u16string query;
    for (std::size_t i : starts) {
        if (!query.empty()) query += u" AND ";
        query += u'"';
        for (std::size_t k = i; k < i + 3; ++k) {
            for (char16_t c : characters[k]) {
                if (c == u'"') query += u'"';
                query += c;
            }
        }
        query += u'"';
    }
    return query;
}

}  // namespace torvik
