// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tools speak Chinese: help headings, the help and version
// flags, and usage errors (exit 2).
#pragma once

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <string_view>

namespace torvik::cli {

/// Call before adding options, so they and the subcommands take the Chinese headings.
inline void UseChineseHelp(CLI::App& app, const std::string& program) {
    // By its name, not the path it was started by (which man pages would show).
    app.name(program);
    const auto formatter = app.get_formatter();
    formatter->label("Usage", "用法");
    formatter->label("OPTIONS", "选项");
    formatter->label("Positionals", "参数");
    formatter->label("SUBCOMMAND", "子命令");
    formatter->label("SUBCOMMANDS", "子命令");
    // The help's columns are counted in bytes, so the markers after an option
    // stay ASCII or go: a required positional shows in the usage line anyway.
    formatter->label("REQUIRED", "");
    formatter->label("TEXT", "");
    app.option_defaults()->group("选项");
    app.set_help_flag("-h,--help", "显示本帮助并退出");
    app.set_version_flag("--version", program + " " + TORVIK_VERSION, "显示版本号并退出");
}

/// What went wrong with the command line, in Chinese.
inline std::string UsageMessage(const CLI::ParseError& error) {
    const std::string_view text = error.what();
    const auto before = [&text](std::string_view mark) {
        const auto at = text.find(mark);
        return std::string(text.substr(0, at == std::string_view::npos ? text.size() : at));
    };
    const auto after = [&text](std::string_view mark) {
        const auto at = text.find(mark);
        return std::string(at == std::string_view::npos ? text : text.substr(at + mark.size()));
    };
    if (dynamic_cast<const CLI::RequiredError*>(&error)) return "缺少 " + before(" is required");
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) return "无法识别的参数：" + after(": ");
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) return before(":") + " 缺少取值";
    return "参数有误（" + std::string(text) + "）";
}

/// Runs the parse: help and version print and give 0, usage errors give 2;
/// -1 means go on.
inline int Parse(CLI::App& app, int argc, char** argv, const std::string& program) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        std::cerr << program << "：用法错误：" << UsageMessage(error) << "（见 " << program
                  << " --help）\n";
        return 2;
    }
    return -1;
}

}  // namespace torvik::cli
