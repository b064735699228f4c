/*
 * Tests the word-list conversion. Each entry becomes a six-line block of CRLF lines, numbered from
 * 20. Input lines with no English-Chinese pair are skipped, and the output file is written in code
 * page 936. A refused conversion leaves the old output and no leftover files, and symbolic links
 * at the output path are never written through.
 */
#include "wordlist/conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "codepage/cp936.h"
#include "test_support.h"

namespace torvik {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteCp936;

// A decoding failure is recorded as a test failure and yields an empty string, so the comparison
// that follows fails instead of reading an empty expected.
std::u16string Decoded(const std::string& bytes) {
    auto text = cp936::Decode(bytes);
    EXPECT_TRUE(text) << text.error().message;
    return text ? *text : std::u16string();
}

// One block case: its label, the entry number to print, the English/Chinese entry, and the exact
// block expected.
struct BlockCase {
    const char* name;
    long number;
    WordListEntry entry;
    std::u16string expected;
};

TEST(ConversionBlock, SixLinesPerEntry) {
    // Block layout, read off the expected strings: number+tab, English+tab, upper-cased first
    // unit+three tabs, English+tab, three tabs alone, then "(114) " and the Chinese. With empty
    // English the third line is only the three tabs. A number such as 40000 is printed in plain
    // decimal.
    const BlockCase cases[] = {
        {"lower-case start is raised",
         20,
         {u"bearing", u"轴承"},
         u"20\t\r\nbearing\t\r\nB\t\t\t\r\nbearing\t\r\n\t\t\t\r\n(114) 轴承\r\n"},
        {"digit start stays",
         21,
         {u"3-phase motor", u"三相电机"},
         u"21\t\r\n3-phase motor\t\r\n3\t\t\t\r\n3-phase motor\t\r\n\t\t\t\r\n(114) 三相电机\r\n"},
        {"Chinese start stays",
         22,
         {u"轴 shaft", u"轴"},
         u"22\t\r\n轴 shaft\t\r\n轴\t\t\t\r\n轴 shaft\t\r\n\t\t\t\r\n(114) 轴\r\n"},
        {"empty English part: three tabs alone",
         23,
         {u"", u"空"},
         u"23\t\r\n\t\r\n\t\t\t\r\n\t\r\n\t\t\t\r\n(114) 空\r\n"},
        {"numbers past 16 bits",
         40000,
         {u"x", u""},
         u"40000\t\r\nx\t\r\nX\t\t\t\r\nx\t\r\n\t\t\t\r\n(114) \r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConversionBlock(c.number, c.entry), c.expected) << c.name;
    }
}

TEST(ConversionBlock, UpperCaseLetters) {
    // ASCII, full-width, Greek and Cyrillic letters gain their capitals. Digits, punctuation and
    // Chinese characters come back unchanged.
    const std::pair<char16_t, char16_t> cases[] = {
        {u'a', u'A'},
        {u'z', u'Z'},
        {u'A', u'A'},
        {u'1', u'1'},
        {u'(', u'('},
        {u'轴', u'轴'},
        {u'ａ', u'Ａ'},
        {u'α', u'Α'},
        {u'ω', u'Ω'},
        {u'я', u'Я'},
        {u'ё', u'Ё'},
        // Code page 936 has no upper-case forms of these: they stay.
        {u'à', u'à'},
        {u'é', u'é'},
        {u'ā', u'ā'},
        {u'ǎ', u'ǎ'},
        {u'ü', u'ü'},
    };
    for (auto [in, out] : cases) {
        EXPECT_EQ(UpperCaseLetter(in), out) << static_cast<int>(in);
    }
}

TEST(ConvertWordList, TwoLinesGiveTwelveLinesNumberedFrom20) {
    TempDir folder;
    // Fields are trimmed of spaces. The empty line and the space-only line count as the two
    // skipped lines. Text after a second && is dropped, so "gear" keeps only 齿轮.
    WriteCp936(folder.file("a.txt"),
               u"  bearing  &&  轴承  \r\n\r\n   \r\ngear&&齿轮&&ignored\r\n");
    WriteCp936(folder.file("accented.txt"), u"à la carte&&照菜单点菜\r\n");
    auto accented = ConvertWordList(folder.file("accented.txt"), folder.file("accented.csv"));
    ASSERT_TRUE(accented) << accented.error().message;
    // The first 28 units cover the number line (5), the English line (13), the third line (6) and
    // four units of the fourth. They show that à is not raised on the third line of a real file
    // either.
    EXPECT_EQ(Decoded(ReadFile(folder.file("accented.csv"))).substr(0, 28),
              u"20\t\r\nà la carte\t\r\nà\t\t\t\r\nà la");
    auto summary = ConvertWordList(folder.file("a.txt"), folder.file("a.csv"));
    ASSERT_TRUE(summary) << summary.error().message;
    EXPECT_EQ(summary->entriesWritten, 2u);
    EXPECT_EQ(summary->linesSkipped, 2u);
    EXPECT_EQ(summary->lastNumber, 21);
    EXPECT_EQ(Decoded(ReadFile(folder.file("a.csv"))),
              u"20\t\r\nbearing\t\r\nB\t\t\t\r\nbearing\t\r\n\t\t\t\r\n(114) 轴承\r\n"
              u"21\t\r\ngear\t\r\nG\t\t\t\r\ngear\t\r\n\t\t\t\r\n(114) 齿轮\r\n");
    // No temporary file is left beside the output after success.
    EXPECT_FALSE(std::filesystem::exists(folder.file("a.csv.tmp")));
}

TEST(ConvertWordList, NumberingContinuesPast32767) {
    TempDir folder;
    std::u16string list;
    // 32750 entries numbered from 20 end at 20 + 32750 - 1 = 32769, just past the signed 16-bit
    // limit.
    const int entries = 32750;
    for (int i = 0; i < entries; ++i) list += u"w&&词\r\n";
    WriteCp936(folder.file("a.txt"), list);
    auto summary = ConvertWordList(folder.file("a.txt"), folder.file("a.csv"));
    ASSERT_TRUE(summary) << summary.error().message;
    EXPECT_EQ(summary->lastNumber, 20 + entries - 1);
    const std::string bytes = ReadFile(folder.file("a.csv"));
    EXPECT_NE(bytes.find("\r\n32767\t\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n32768\t\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n32769\t\r\n"), std::string::npos);
    // No '-' anywhere means no number wrapped round to a negative value.
    EXPECT_EQ(bytes.find('-'), std::string::npos);
}

TEST(ConvertWordList, RefusalsLeaveThePreviousOutput) {
    TempDir folder;
    const std::string previous = "previous output\r\n";
    const std::string output = folder.file("a.csv");
    WriteCp936(folder.file("bad.txt"), u"one&&一\r\ntwo has no separator\r\nthree&&三\r\n");
    WriteCp936(folder.file("empty.txt"), u"\r\n  \r\n");

    struct Case {
        const char* name;
        std::string input;
        std::string output;
        std::vector<std::string> messageNames;
    };
    const Case cases[] = {
        {"line without &&", folder.file("bad.txt"), output, {"bad.txt", "2"}},
        {"missing input", folder.file("missing.txt"), output, {"missing.txt"}},
        {"empty list", folder.file("empty.txt"), output, {"empty.txt", "空"}},
    };
    for (const auto& c : cases) {
        // The known previous content is written again before each case, so every case starts from
        // the same output.
        std::ofstream(output, std::ios::binary) << previous;
        auto summary = ConvertWordList(c.input, c.output);
        ASSERT_FALSE(summary) << c.name;
        for (const auto& name : c.messageNames) {
            EXPECT_NE(summary.error().message.find(name), std::string::npos)
                << c.name << ": " << summary.error().message;
        }
        EXPECT_EQ(ReadFile(output), previous) << c.name;
        // A failure must also leave no ".partial" file anywhere in the folder.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            EXPECT_EQ(std::string(entry.path().filename()).find(".partial"), std::string::npos)
                << c.name << ": " << entry.path();
        }
    }

    WriteCp936(folder.file("good.txt"), u"x&&一\r\n");
    // A missing output folder is a refusal whose message names the output path.
    auto noFolder = ConvertWordList(folder.file("good.txt"), folder.file("no/such/a.csv"));
    ASSERT_FALSE(noFolder);
    EXPECT_NE(noFolder.error().message.find("no/such/a.csv"), std::string::npos)
        << noFolder.error().message;
}

TEST(ConvertWordList, PlantedLinksAreNeverFollowed) {
    TempDir folder;
    const std::string victim = folder.file("victim.txt");
    std::ofstream(victim, std::ios::binary) << "keep me";
    // Links at the output and at the name earlier versions wrote it through.
    std::filesystem::create_symlink(victim, folder.file("a.csv"));
    std::filesystem::create_symlink(victim, folder.file("a.csv.tmp"));
    WriteCp936(folder.file("a.txt"), u"gear&&齿轮\r\n");
    // Both links point at the victim file. Success must replace the link at the output with a
    // regular file and leave the victim's bytes untouched.
    auto summary = ConvertWordList(folder.file("a.txt"), folder.file("a.csv"));
    ASSERT_TRUE(summary) << summary.error().message;
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(folder.file("a.csv")));
    EXPECT_EQ(ReadFile(folder.file("a.csv")).substr(0, 4), "20\t\r");
}

}  // namespace
}  // namespace torvik
