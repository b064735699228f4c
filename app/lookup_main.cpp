// torvik-lookup: looks a keyword up in the application folder's dictionary.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>

#include "app_folder.h"
#include "cp936.h"
#include "lookup.h"
#include "result_page.h"

int main(int argc, char** argv) {
    CLI::App app{"Torvik 词典查询：在本地词典中查找英文或中文词条"};
    std::string appDir = torvik::ExecutableFolder();
    bool json = false;
    bool page = false;
    std::string keyword;
    app.add_option("--app-dir", appDir, "应用程序目录（含 data/dict.mdb 与 tmp/）");
    app.add_flag("--json", json, "以 JSON 数组输出命中词条及其得分");
    app.add_flag("--page", page, "写出结果页 tmp/temp.html 并输出其路径");
    app.add_option("KEYWORD", keyword, "要查询的词（UTF-8）")->required();
    CLI11_PARSE(app, argc, argv);

    const std::u16string typed = torvik::cp936::FromUtf8(keyword);
    auto result = torvik::LookUpLocal(appDir, typed);
    if (!result) {
        std::cerr << "torvik-lookup: " << result.error().message << '\n';
        return 1;
    }
    if (!*result) {
        std::cerr << "torvik-lookup: 查询词至少需要 2 个字符（去掉首尾空格后不能为空）："
                  << keyword << '\n';
        return 2;
    }
    const torvik::HitList& hits = **result;

    if (page) {
        auto path = torvik::WriteResultPage(hits, appDir, torvik::HeadTemplate(),
                                            torvik::TailTemplate(), torvik::LinkSnippet());
        if (!path) {
            std::cerr << "torvik-lookup: " << path.error().message << '\n';
            return 1;
        }
        std::cout << *path << '\n';
    } else if (json) {
        nlohmann::json array = nlohmann::json::array();
        for (std::size_t k = 0; k < hits.count(); ++k) {
            array.push_back({{"text", std::string(hits.utf8(k))}, {"score", hits.score(k)}});
        }
        std::cout << array.dump(2) << '\n';
    } else {
        torvik::WriteHitLines(hits, std::cout);
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
