// torvik-build: makes dictionary databases from word lists.
#include <CLI/CLI.hpp>

#include <iostream>

#include "store.h"
#include "word_list.h"

int main(int argc, char** argv) {
    CLI::App app{"Torvik 词典制作：创建词典数据库并导入词表"};
    app.require_subcommand(1);

    std::string createPath;
    auto* create = app.add_subcommand("create", "创建新的空词典数据库（表 main），不覆盖已有文件");
    create->add_option("DB", createPath, "数据库文件")->required();

    std::string wordList, importPath;
    auto* import = app.add_subcommand("import", "把词表（代码页 936，每行“英文&&中文”）加密导入表 main");
    import->add_option("WORDLIST", wordList, "词表文件")->required();
    import->add_option("DB", importPath, "已有的词典数据库")->required();

    CLI11_PARSE(app, argc, argv);

    if (*create) {
        if (auto made = torvik::Connection::Create(createPath, "main"); !made) {
            std::cerr << "torvik-build: " << made.error().message << '\n';
            return 1;
        }
        std::cout << "已创建词典数据库：" << createPath << '\n';
        return 0;
    }
    auto summary = torvik::ImportWordList(wordList, torvik::ConnectionString(importPath),
                                          torvik::ImportKind::Masked);
    if (!summary) {
        std::cerr << "torvik-build: " << summary.error().message << '\n';
        return 1;
    }
    std::cout << "已导入 " << summary->rowsStored << " 条词条，跳过 " << summary->linesSkipped
              << " 个空行：" << importPath << '\n';
    return 0;
}
