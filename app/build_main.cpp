// SPDX-License-Identifier: GPL-3.0-or-later
// The maintainer's tool: with no arguments the build window; otherwise
// create a database, import a word list into it, or convert a word list.
// The command line needs no display, so the build can run it.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "base/safe_file.h"
#include "cli_text.h"
#include "store/store.h"
#include "wordlist/conversion.h"
#include "wordlist/word_list.h"

#ifdef TORVIK_BUILD_WINDOW
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "add.h"
#include "chinese_fonts.h"
#endif

namespace {

int Fail(const torvik::Error& error) {
    std::cerr << "错误：" << error.message << '\n';
    return 1;
}

int OpenBuildWindow(int argc, char* argv[]) {
#ifdef TORVIK_BUILD_WINDOW
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        std::cerr << "错误：没有图形显示（DISPLAY 未设置），无法打开制作字典窗口；"
                     "命令行用法见 torvik-build --help\n";
        return 1;
    }
    QApplication app(argc, argv);
    // Standard buttons read "确定" whatever the desktop's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(&qtTexts);
    }
    torvik::ui::UseSimplifiedChineseFonts();
    torvik::ui::add window;
    window.show();
    return app.exec();
#else
    (void)argc;
    (void)argv;
    std::cerr << "错误：此版本未包含制作字典窗口（构建时关闭了 TORVIK_GUI）。\n";
    return 1;
#endif
}

// The summary goes to standard output; a failure to write it (a full disk,
// a closed pipe) is said on standard error, after the work itself succeeded.
int Report(const std::string& text) {
    auto written = torvik::WriteAll(STDOUT_FILENO, text);
    if (written) return 0;
    std::cerr << "错误：无法写入标准输出（" << written.error().message << "）；操作本身已完成\n";
    return 1;
}

int Create(const std::string& path, std::string_view table) {
    if (auto created = torvik::Connection::Create(path, table); !created)
        return Fail(created.error());
    return Report("已创建 " + path + "（表 " + std::string(table) + "）\n");
}

// FILES: the word lists, then the database.
int Import(std::vector<std::string> files, torvik::ImportKind kind,
           torvik::WordListEncoding encoding, const std::string& readings = {},
           const std::string& fields = {}) {
    const std::string database = files.back();
    files.pop_back();
    auto summary = torvik::ImportWordLists(files, database, kind, encoding, readings, fields);
    if (!summary) return Fail(summary.error());
    std::string text;
    if (summary->lists.size() > 1) {
        for (const torvik::ListSummary& list : summary->lists) {
            text += list.path + "：" + std::to_string(list.rowsStored) + " 条词条，跳过 " +
                    std::to_string(list.linesSkipped) + " 个空行、" +
                    std::to_string(list.duplicatesSkipped) + " 条与前面词表重复的词条\n";
        }
    }
    text += "已导入 " + std::to_string(summary->rowsStored) + " 条词条，跳过 " +
            std::to_string(summary->linesSkipped) + " 个空行：" + database + "\n";
    return Report(text);
}

int Reindex(const std::string& database, const std::string& readings) {
    if (auto done = torvik::ReindexDictionary(database, readings); !done) return Fail(done.error());
    return Report("已重建搜索结构与建议索引：" + database + "\n");
}

int Convert(const std::string& wordList, const std::string& output,
            torvik::WordListEncoding encoding) {
    auto summary = torvik::ConvertWordList(wordList, output, encoding);
    if (!summary) return Fail(summary.error());
    return Report("已转换 " + std::to_string(summary->entriesWritten) + " 条词条（编号 " +
                  std::to_string(torvik::kFirstEntryNumber) + "–" +
                  std::to_string(summary->lastNumber) + "），跳过 " +
                  std::to_string(summary->linesSkipped) + " 个空行：" + output + "\n");
}

int Run(int argc, char* argv[]) {
    if (argc == 1) return OpenBuildWindow(argc, argv);

    CLI::App app{"Torvik 字典制作工具；不带参数时打开制作字典窗口\n"};
    torvik::cli::UseChineseHelp(app, "torvik-build");
    app.require_subcommand(1);
    std::string database, wordList, output, encodingName, readings, fields;
    std::vector<std::string> files;
    const char* encodingHelp = "词表编码：cp936（默认；UTF-8 的词表会被拒绝）或 utf-8";
    const char* filesHelp = "一个或多个词表，最后是已有的数据库文件";

    auto* create = app.add_subcommand("create", "新建词典数据库（表 main，存掩码文本）");
    create->add_option("DB", database, "数据库文件")->required();
    auto* createPlain = app.add_subcommand("create-plain", "新建明文数据库（表 dict）");
    createPlain->add_option("DB", database, "数据库文件")->required();
    auto* import = app.add_subcommand("import",
                                      "把词表掩码后导入数据库的表 main（多个词表在一次导入中，"
                                      "与前面词表相同的词条不再重复存入）");
    import->add_option("--encoding", encodingName, encodingHelp);
    import->add_option("--readings", readings,
                       "中文词的读音表（UTF-8，每行“词<TAB>无声调拼音”），用于同音字建议");
    import->add_option("--fields", fields,
                       "领域表（UTF-8，每行“词表文件名<TAB>领域”）：这些词表的词条记下所属领域");
    import->add_option("FILES", files, filesHelp)->required()->expected(2, -1);
    auto* reindex = app.add_subcommand(
        "reindex", "从词典自身的词条重建搜索结构与建议索引（用于旧版本制作或被其他程序改动过的词典）");
    reindex->add_option("--readings", readings, "中文词的读音表（同 import）");
    reindex->add_option("DB", database, "词典数据库文件")->required();
    auto* importPlain = app.add_subcommand("import-plain", "把词表以明文导入数据库的表 dict");
    importPlain->add_option("--encoding", encodingName, encodingHelp);
    importPlain->add_option("FILES", files, filesHelp)->required()->expected(2, -1);
    auto* convert =
        app.add_subcommand("convert", "把词表转换为编号文本（每个词条六行，从 20 起编号）");
    convert->add_option("--encoding", encodingName, encodingHelp);
    convert->add_option("WORDLIST", wordList, "词表")->required();
    convert->add_option("OUT", output, "输出文件")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "用法错误：" << e.what() << "（见 --help）\n";
        return 2;
    }
    auto encoding = encodingName.empty() ? torvik::WordListEncoding::Default
                                         : torvik::ParseWordListEncoding(encodingName);
    if (!encoding) {
        std::cerr << "用法错误：" << encoding.error().message << "（见 --help）\n";
        return 2;
    }

    if (create->parsed()) return Create(database, torvik::TableFor(torvik::ImportKind::Masked));
    if (createPlain->parsed()) return Create(database, torvik::TableFor(torvik::ImportKind::Plain));
    if (import->parsed()) {
        return Import(files, torvik::ImportKind::Masked, *encoding, readings, fields);
    }
    if (reindex->parsed()) return Reindex(database, readings);
    if (importPlain->parsed()) return Import(files, torvik::ImportKind::Plain, *encoding);
    return Convert(wordList, output, *encoding);
}

}  // namespace

int main(int argc, char* argv[]) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "错误：内存不足，操作中止；数据库与输出文件保持原样\n";
        return 1;
    }
}
