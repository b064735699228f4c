// The maintainer's tool: with no arguments the build window; otherwise
// create a database, import a word list into it, or convert a word list.
// The command line needs no display, so the build can run it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli_text.h"
#include "conversion.h"
#include "store.h"
#include "word_list.h"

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

int Create(const std::string& path, std::string_view table) {
    if (auto created = torvik::Connection::Create(path, table); !created)
        return Fail(created.error());
    std::cout << "已创建 " << path << "（表 " << table << "）\n";
    return 0;
}

int Import(const std::string& wordList, const std::string& database, torvik::ImportKind kind) {
    auto summary = torvik::ImportWordList(wordList, torvik::ConnectionString(database), kind);
    if (!summary) return Fail(summary.error());
    std::cout << "已导入 " << summary->rowsStored << " 条词条，跳过 " << summary->linesSkipped
              << " 个空行：" << database << '\n';
    return 0;
}

int Convert(const std::string& wordList, const std::string& output) {
    auto summary = torvik::ConvertWordList(wordList, output);
    if (!summary) return Fail(summary.error());
    std::cout << "已转换 " << summary->entriesWritten << " 条词条（编号 "
              << torvik::kFirstEntryNumber << "–" << summary->lastNumber << "），跳过 "
              << summary->linesSkipped << " 个空行：" << output << '\n';
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 1) return OpenBuildWindow(argc, argv);

    CLI::App app{"Torvik 字典制作工具；不带参数时打开制作字典窗口\n"};
    torvik::cli::UseChineseHelp(app, "torvik-build");
    app.require_subcommand(1);
    std::string database, wordList, output;

    auto* create = app.add_subcommand("create", "新建词典数据库（表 main，存掩码文本）");
    create->add_option("DB", database, "数据库文件")->required();
    auto* createPlain = app.add_subcommand("create-plain", "新建明文数据库（表 dict）");
    createPlain->add_option("DB", database, "数据库文件")->required();
    auto* import = app.add_subcommand("import", "把词表掩码后导入数据库的表 main");
    import->add_option("WORDLIST", wordList, "词表（代码页 936）")->required();
    import->add_option("DB", database, "已有的数据库文件")->required();
    auto* importPlain = app.add_subcommand("import-plain", "把词表以明文导入数据库的表 dict");
    importPlain->add_option("WORDLIST", wordList, "词表（代码页 936）")->required();
    importPlain->add_option("DB", database, "已有的数据库文件")->required();
    auto* convert =
        app.add_subcommand("convert", "把词表转换为编号文本（每个词条六行，从 20 起编号）");
    convert->add_option("WORDLIST", wordList, "词表（代码页 936）")->required();
    convert->add_option("OUT", output, "输出文件")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "用法错误：" << e.what() << "（见 --help）\n";
        return 2;
    }

    if (create->parsed()) return Create(database, torvik::TableFor(torvik::ImportKind::Masked));
    if (createPlain->parsed()) return Create(database, torvik::TableFor(torvik::ImportKind::Plain));
    if (import->parsed()) return Import(wordList, database, torvik::ImportKind::Masked);
    if (importPlain->parsed()) return Import(wordList, database, torvik::ImportKind::Plain);
    return Convert(wordList, output);
}
