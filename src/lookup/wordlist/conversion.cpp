// SPDX-License-Identifier: GPL-3.0-or-later
#include "wordlist/conversion.h"

#include <new>

#include "base/safe_file.h"
#include "codepage/cp936.h"
#include "codepage/utf8.h"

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
                                            const std::string& outputPath,
                                            WordListEncoding encoding) try {
    auto reader = WordListReader::Open(wordListPath, encoding);
    if (!reader) return reader.error();
    auto output = ReplacementFile::Create(outputPath, 0666);
    if (!output) {
        return Error{"无法写入转换结果：" + outputPath + "（" + output.error().message + "）"};
    }

    ConversionSummary summary;
    long number = kFirstEntryNumber;
    // Blocks are gathered into pieces of about this size before each write.
    constexpr std::size_t kChunkBytes = 256 * 1024;
    std::string bytes;
    for (;;) {
        auto next = reader->Next();
        if (!next) return next.error();
        if (!*next) break;
        auto encoded = cp936::Encode(ConversionBlock(number, **next), false);
        if (!encoded) {
            return Error{"无法转换词表 " + wordListPath + " 的词条 " +
                         utf8::Encode((*next)->english) + "：" + encoded.error().message};
        }
        bytes += *encoded;
        if (bytes.size() >= kChunkBytes) {
            if (auto written = output->Write(bytes); !written) {
                return Error{"写入转换结果失败：" + outputPath + "（" + written.error().message +
                             "）"};
            }
            bytes.clear();
        }
        summary.lastNumber = number;
        ++number;
        ++summary.entriesWritten;
    }
    summary.linesSkipped = reader->linesSkipped();
    if (summary.entriesWritten == 0) {
        return Error{"词表为空，没有可转换的词条：" + wordListPath + "（未写入 " + outputPath +
                     "）"};
    }
    auto written = output->Write(bytes);
    if (written) written = output->Commit();
    if (!written) {
        return Error{"写入转换结果失败：" + outputPath + "（" + written.error().message + "）"};
    }
    return summary;
} catch (const std::bad_alloc&) {
    return Error{"内存不足，转换中止：" + wordListPath + "（未写入 " + outputPath + "）"};
}

}  // namespace torvik
