// SPDX-License-Identifier: GPL-3.0-or-later
// torvik-lookup: looks a keyword up in the application folder's dictionary.
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <iostream>
#include <new>
#include <nlohmann/json.hpp>

#include "base/app_folder.h"
#include "base/safe_file.h"
#include "cli_text.h"
#include "codepage/cp936.h"
#include "codepage/utf8.h"
#include "forgiving/forgiving_lookup.h"
#include "page/page_folder.h"
#include "page/result_page.h"
#include "query/lookup.h"
#include "userdata/history.h"
#include "userdata/user_folder.h"
#include "userdata/word_book.h"

namespace {

// Standard output failing (a full disk, a closed file) is an error of its own.
int Print(const std::string& text) {
    if (auto written = torvik::WriteAll(STDOUT_FILENO, text); !written) {
        std::cerr << "torvik-lookup: 无法写入标准输出（" << written.error().message << "）\n";
        return 1;
    }
    return 0;
}

// --history and --wordbook: the user's own lists from the window, printed
// as they are kept; they take no keyword. -1 when neither was asked for.
int PrintUserList(int argc, char** argv) {
    if (argc != 2) return -1;
    const std::string_view flag = argv[1];
    if (flag != "--history" && flag != "--wordbook") return -1;
    const std::string folder = torvik::UserDataFolderPathFromEnvironment();
    if (folder.empty()) {
        std::cerr << "torvik-lookup: 没有用户数据目录（XDG_DATA_HOME 与 HOME 均未设置）\n";
        return 1;
    }
    std::string text;
    if (flag == "--history") {
        auto history = torvik::History::Load(torvik::History::PathIn(folder));
        if (!history) {
            std::cerr << "torvik-lookup: " << history.error().message << '\n';
            return 1;
        }
        text = history->render();
    } else {
        auto book = torvik::WordBook::Load(torvik::WordBook::PathIn(folder));
        if (!book) {
            std::cerr << "torvik-lookup: " << book.error().message << '\n';
            return 1;
        }
        text = book->toTsv();
    }
    return Print(text);
}

}  // namespace

int main(int argc, char** argv) try {
    if (const int done = PrintUserList(argc, argv); done >= 0) return done;
    CLI::App app{"Torvik 词典查询：在本地词典中查找英文或中文词条\n"};
    torvik::cli::UseChineseHelp(app, "torvik-lookup");
    std::string appDir = torvik::ExecutableFolder();
    bool json = false;
    bool page = false;
    std::string keyword;
    app.add_option("--app-dir", appDir, "应用程序目录（含 data/dict.mdb 与 tmp/）")
        ->type_name("DIR");
    app.add_flag("--json", json, "以 JSON 对象输出查询词、实际查询的词、命中词条及其得分");
    app.add_flag("--page", page, "写出结果页 tmp/temp.html 并输出其路径");
    app.add_option("KEYWORD", keyword, "要查询的词（UTF-8）")->required();
    // Taken before the parse (PrintUserList), alone; here for the help and
    // to refuse them beside a keyword.
    bool userList = false;
    app.add_flag("--history", userList,
                 "单独使用：按从新到旧的顺序输出主窗口的查询历史，每行一个词");
    app.add_flag("--wordbook", userList,
                 "单独使用：以制表符分隔的文字输出生词本（词条、释义、加入日期）");
    if (const int done = torvik::cli::Parse(app, argc, argv, "torvik-lookup"); done >= 0)
        return done;
    if (userList) {
        std::cerr << "torvik-lookup：用法错误：--history 与 --wordbook 须单独使用（见 "
                     "torvik-lookup --help）\n";
        return 2;
    }
    if (appDir.empty()) {
        std::cerr << "torvik-lookup: --app-dir 不能为空：它须指明应用程序目录\n";
        return 2;
    }
    if (struct stat info{}; ::stat(appDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::cerr << "torvik-lookup: 应用程序目录不是一个可访问的文件夹：" << appDir << '\n';
        return 1;
    }

    const std::u16string typed = torvik::utf8::Decode(keyword);
    // JSON gives each sense's field too.
    auto store = torvik::LookupStore::Open(appDir);
    if (!store) {
        std::cerr << "torvik-lookup: " << store.error().message << '\n';
        return 1;
    }
    auto result = torvik::LookUpForgivingIn(*store, typed, /*withFields=*/json);
    if (!result) {
        std::cerr << "torvik-lookup: " << result.error().message << '\n';
        return 1;
    }
    if (!*result) {
        std::cerr << "torvik-lookup: 查询词至少需要 2 个字符（去掉首尾空格后不能为空）："
                  << keyword << '\n';
        return 2;
    }
    const torvik::HitList& hits = (*result)->hits;
    const std::optional<std::u16string>& lookedUp = (*result)->lookedUp;
    const std::u16string notice =
        lookedUp ? torvik::RedirectNotice(typed, *lookedUp) : std::u16string();
    const std::vector<std::u16string>& suggestions = (*result)->suggestions;
    // The hits stay alone on standard output; what was looked up instead, or
    // what the user may have meant, is said beside them.
    if (!json) {
        if (lookedUp) std::cerr << "torvik-lookup: " << torvik::utf8::Encode(notice) << '\n';
        if (!suggestions.empty()) {
            std::u16string line(torvik::kSuggestionsLead);
            for (std::size_t k = 0; k < suggestions.size(); ++k) {
                line += (k ? u"、" : u"") + suggestions[k];
            }
            std::cerr << "torvik-lookup: " << torvik::utf8::Encode(line) << '\n';
        }
    }

    if (page) {
        auto folder = torvik::PageFolder(appDir);
        if (!folder) {
            std::cerr << "torvik-lookup: " << folder.error().message << '\n';
            return 1;
        }
        auto path = torvik::WriteResultPage(hits, *folder, torvik::HeadTemplate(),
                                            torvik::TailTemplate(), torvik::LinkSnippet(), notice,
                                            suggestions);
        if (!path) {
            std::cerr << "torvik-lookup: " << path.error().message << '\n';
            return 1;
        }
        if (Print(*path + '\n') != 0) {
            std::cerr << "torvik-lookup: 结果页本身已写出：" << *path << '\n';
            return 1;
        }
        return 0;
    } else if (json) {
        nlohmann::json array = nlohmann::json::array();
        for (std::size_t k = 0; k < hits.count(); ++k) {
            nlohmann::json hit = {{"text", std::string(hits.utf8(k))}, {"score", hits.score(k)}};
            if (const std::string_view field = hits.field(k); !field.empty()) {
                hit["field"] = std::string(field);
            }
            array.push_back(std::move(hit));
        }
        nlohmann::json reason = nullptr;
        if (lookedUp) {
            reason = (*result)->reason == torvik::RedirectReason::Inflection ? "inflection" : "variant";
        }
        const nlohmann::ordered_json answer = {
            {"keyword", torvik::utf8::Encode(typed)},
            {"looked_up", torvik::utf8::Encode(lookedUp ? *lookedUp : typed)},
            {"reason", reason},
            {"hits", std::move(array)},
            {"suggestions", [&] {
                 nlohmann::json terms = nlohmann::json::array();
                 for (const auto& term : suggestions) terms.push_back(torvik::utf8::Encode(term));
                 return terms;
             }()},
        };
        return Print(answer.dump(2) + '\n');
    } else {
        torvik::WriteHitLines(hits, std::cout);
        std::cout.flush();
        if (!std::cout) {
            std::cerr << "torvik-lookup: 无法写入标准输出（" << torvik::DescribeErrno(errno) << "）\n";
            return 1;
        }
        return 0;
    }
} catch (const std::bad_alloc&) {
    std::cerr << "torvik-lookup: 内存不足，查询中止\n";
    return 1;
}
