#include "conversion.h"

#include <cstdio>
#include <fstream>

#include "cp936.h"

namespace torvik {

char16_t UpperCaseLetter(char16_t c) {
    const auto in = [c](char16_t first, char16_t last) { return c >= first && c <= last; };
    if (in(u'a', u'z') || in(u'\uFF41', u'\uFF5A') ||
        (in(u'\u03B1', u'\u03C9') && c != u'\u03C2') || in(u'\u0430', u'\u044F')) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c == u'\u0451') return u'\u0401';
    // Accented Latin letters (pinyin tone marks, ü) stay: code page 936 has
    // only their lower-case forms, and the output must stay in it.
    return c;
}

std::u16string ConversionBlock(long number, const WordListEntry& entry) {
    const std::u16string& e = entry.english;
    std::u16string block;
    block.reserve(2 * e.size() + entry.chinese.size() + 40);
    for (char digit : std::to_string(number)) block += static_cast<char16_t>(digit);
    block += u"\t\r\n";
    block += e + u"\t\r\n";
    if (!e.empty()) block += UpperCaseLetter(e.front());
    block += u"\t\t\t\r\n";
    block += e + u"\t\r\n";
    block += u"\t\t\t\r\n";
    block += u"(114) " + entry.chinese + u"\r\n";
    return block;
}

Expected<ConversionSummary> ConvertWordList(const std::string& wordListPath,
                                            const std::string& outputPath) {
    auto list = ReadWordList(wordListPath);
    if (!list) return list.error();
    if (list->entries.empty()) {
        return Error{"词表为空，没有可转换的词条：" + wordListPath + "（未写入 " + outputPath +
                     "）"};
    }

    ConversionSummary summary;
    summary.linesSkipped = list->linesSkipped;
    std::string bytes;
    long number = kFirstEntryNumber;
    for (const WordListEntry& entry : list->entries) {
        auto encoded = cp936::Encode(ConversionBlock(number, entry), false);
        if (!encoded) {
            return Error{"无法转换词表 " + wordListPath + " 的词条 " +
                         cp936::ToUtf8(entry.english) + "：" + encoded.error().message};
        }
        bytes += *encoded;
        summary.lastNumber = number;
        ++number;
        ++summary.entriesWritten;
    }

    const std::string temporary = outputPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return Error{"无法写入转换结果：" + outputPath + "（无法创建 " + temporary + "）"};
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return Error{"写入转换结果失败：" + temporary};
        }
    }
    if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return Error{"无法写入转换结果：" + outputPath};
    }
    return summary;
}

}  // namespace torvik
