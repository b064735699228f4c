// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage/stored_text.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "codepage/cp936.h"
#include "codepage/masking.h"
#include "codepage/utf8.h"

namespace torvik {
namespace {

// SQLite itself converting between UTF-8 and UTF-16, as it does for the
// dictionary's columns and the keyword.
class Sqlite {
public:
    Sqlite() {
        sqlite3_open(":memory:", &m_db);
        sqlite3_prepare_v2(m_db, "SELECT ?1", -1, &m_select, nullptr);
    }
    ~Sqlite() {
        sqlite3_finalize(m_select);
        sqlite3_close(m_db);
    }
    std::string utf8Of(const std::u16string& text) {
        sqlite3_reset(m_select);
        sqlite3_bind_text16(m_select, 1, text.data(), static_cast<int>(text.size() * 2),
                            SQLITE_STATIC);
        sqlite3_step(m_select);
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(m_select, 0)),
                           sqlite3_column_bytes(m_select, 0));
    }
    std::u16string utf16Of(const std::string& bytes) {
        sqlite3_reset(m_select);
        sqlite3_bind_text(m_select, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        sqlite3_step(m_select);
        return std::u16string(static_cast<const char16_t*>(sqlite3_column_text16(m_select, 0)),
                              sqlite3_column_bytes16(m_select, 0) / 2);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
};

TEST(StoredText, KeywordsBecomeTheStoresUtf8) {
    Sqlite sqlite;
    std::mt19937 random(11);
    // Surrogates alone and in pairs, ASCII, CJK, the top of the BMP.
    const char16_t pool[] = {u'a',      u'%',   u'\\',  u'轴',  u'\uFFFF',
                             u'\uFFFE', 0xD800, 0xDBFF, 0xDC00, 0xDFFF};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_int_distribution<int> unit(0, 0xFFFF), length(0, 12);
    for (int round = 0; round < 5000; ++round) {
        // Behind the pattern's "%", as the lookup binds it: SQLite would take
        // a leading U+FEFF or U+FFFE for a byte order mark.
        std::u16string text = u"%";
        for (int i = length(random); i > 0; --i) {
            text += round % 2 ? pool[pick(random)] : static_cast<char16_t>(unit(random));
        }
        ASSERT_EQ(ToStoredUtf8(text), sqlite.utf8Of(text)) << round;
    }
}

TEST(StoredText, UnmaskingStoredBytesGivesWhatReadingThemAsUtf16Gave) {
    Sqlite sqlite;
    std::mt19937 random(12);
    // Whole characters, stray continuation bytes, cut and overlong sequences,
    // encoded surrogates and U+FFFE, lead bytes beyond four.
    const std::vector<std::string> pieces = {"a",
                                             "~",
                                             "\x01",
                                             "\x7f",
                                             "\xE8\xBD\xB4",
                                             "\xC3\xA9",
                                             "\xF3\xB0\x81\x81",
                                             "\xF0\x9F\x98\x80",
                                             "\x80",
                                             "\xBF",
                                             "\xE8\xBD",
                                             "\xC1\x81",
                                             "\xE0\x81\x81",
                                             "\xED\xA0\x80",
                                             "\xEF\xBF\xBE",
                                             "\xF8\x88\x80\x80\x80",
                                             "\xFE",
                                             "\xFF",
                                             "\xE8\xBD\xB4\xB4",
                                             "%_\\'\""};
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> byte(1, 255), length(0, 14);
    for (int round = 0; round < 5000; ++round) {
        std::string stored;
        for (int i = length(random); i > 0; --i) {
            if (round % 3 == 0) {
                stored += static_cast<char>(byte(random));
            } else {
                stored += pieces[pick(random)];
            }
        }
        const std::u16string expected = UnmaskText(sqlite.utf16Of(stored), ShiftAmount);
        LookupArray<char> out;
        const std::size_t units = AppendUnmaskedUtf8(out, stored);
        ASSERT_EQ(std::string(out.data(), out.size()), utf8::Encode(expected)) << round;
        ASSERT_EQ(units, expected.size()) << round;
    }
}

}  // namespace
}  // namespace torvik
