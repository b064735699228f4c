#include "word_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cp936.h"
#include "dictionary_search.h"
#include "lookup.h"
#include "masking.h"
#include "store.h"

namespace torvik {

std::optional<WordListEntry> SplitEntry(std::u16string_view line) {
    const auto first = line.find(u"&&");
    if (first == std::u16string_view::npos) return std::nullopt;
    const std::u16string_view rest = line.substr(first + 2);
    const std::u16string_view chinese = rest.substr(0, rest.find(u"&&"));
    return WordListEntry{std::u16string(TrimSpaces(line.substr(0, first))),
                         std::u16string(TrimSpaces(chinese))};
}

Expected<WordList> ReadWordList(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Error{"无法打开词表文件：" + path + "（" + std::strerror(errno) + "）"};
    std::stringstream content;
    content << file.rdbuf();
    if (file.bad()) return Error{"读取词表文件失败：" + path};
    const std::string bytes = content.str();

    WordList list;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string_view raw(bytes.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        auto line = cp936::Decode(raw);
        if (!line) {
            return Error{"词表文件 " + path + " 第 " + std::to_string(lineNumber) +
                         " 行含有代码页 936 以外的字节（" + line.error().message + "）"};
        }
        if (TrimSpaces(*line).empty()) {
            ++list.linesSkipped;
            continue;
        }
        auto entry = SplitEntry(*line);
        if (!entry) {
            return Error{"词表文件 " + path + " 第 " + std::to_string(lineNumber) +
                         " 行缺少分隔符“&&”：" + cp936::ToUtf8(*line)};
        }
        list.entries.push_back(std::move(*entry));
        list.lastLine = std::move(*line);
    }
    return list;
}

std::string_view TableFor(ImportKind kind) { return kind == ImportKind::Masked ? "main" : "dict"; }

Expected<ImportSummary> ImportWordList(const std::string& wordListPath,
                                       std::string_view connectionString, ImportKind kind) {
    auto connection = Connection::Open(connectionString, Connection::Mode::ReadWrite);
    if (!connection) return connection.error();
    auto list = ReadWordList(wordListPath);
    if (!list) return list.error();
    if (list->entries.empty()) return Error{"词表文件是空的，没有导入任何词条：" + wordListPath};

    auto appender = connection->AppendTo(TableFor(kind));
    if (!appender) return appender.error();
    // One transaction: all rows of the list or none, and one sync instead of
    // one per row.
    if (auto begun = connection->Execute("BEGIN IMMEDIATE"); !begun) return begun.error();
    // Rows already indexed stay as they are; a dictionary without an index yet
    // gets one over all of its rows.
    std::int64_t lastRowid = 0;
    if (kind == ImportKind::Masked && HasSearchIndex(*connection)) {
        auto last = LastRowid(*connection);
        if (!last) {
            connection->Execute("ROLLBACK");
            return last.error();
        }
        lastRowid = *last;
    }
    for (const WordListEntry& entry : list->entries) {
        appender->AddNew();
        if (kind == ImportKind::Masked) {
            appender->SetField("en", MaskText(entry.english, ShiftAmount));
            appender->SetField("cn", MaskText(entry.chinese, ShiftAmount));
        } else {
            appender->SetField("en", entry.english);
            appender->SetField("cn", entry.chinese);
        }
        if (auto stored = appender->Update(); !stored) {
            connection->Execute("ROLLBACK");
            return stored.error();
        }
    }
    if (kind == ImportKind::Masked) {
        if (auto indexed = UpdateSearchIndex(*connection, lastRowid); !indexed) {
            connection->Execute("ROLLBACK");
            return indexed.error();
        }
    }
    if (auto committed = connection->Execute("COMMIT"); !committed) {
        connection->Execute("ROLLBACK");
        return committed.error();
    }

    ImportSummary summary;
    summary.rowsStored = list->entries.size();
    summary.linesSkipped = list->linesSkipped;
    summary.lastEntry = list->entries.back();
    summary.lastLine = std::move(list->lastLine);
    return summary;
}

}  // namespace torvik
