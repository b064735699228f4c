// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary's desktop application: the main window over the application folder.
#include <QApplication>
#include <iostream>
#include <string_view>

#include "base/app_folder.h"
#include "browser_view.h"
#include "chinese_fonts.h"
#include "dialogs.h"
#include "form1.h"
#include "message_box.h"
#include "qt_texts.h"

namespace {

constexpr const char* kHelp =
    "用法: torvik [选项]\n"
    "\n"
    "打开 Torvik 英汉工程词典的主窗口：输入英文或中文词条，按 Enter 在本地词典中查询。\n"
    "在终端里查询请用 torvik-lookup。\n"
    "\n"
    "选项:\n"
    "  -h, --help     显示本帮助并退出\n"
    "  --version      显示版本号并退出\n"
    "\n"
    "环境变量:\n"
    "  TORVIK_DEBUG   设置后，Qt WebEngine 的启动信息与日志照常显示在终端上\n";

// Without one Qt would abort with advice that does not apply.
bool HasDisplay(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "-platform") return true;
    }
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::cout << "torvik " TORVIK_VERSION "\n";
            return 0;
        }
        if (arg == "-h" || arg == "--help") {
            std::cout << kHelp;
            return 0;
        }
    }
    if (!HasDisplay(argc, argv)) {
        std::cerr << "torvik：没有图形显示（DISPLAY 与 WAYLAND_DISPLAY 均未设置），无法打开主窗口；"
                     "在终端里查询请用 torvik-lookup 查询词\n";
        return 1;
    }

    torvik::ui::SilenceWebEngineUnlessDebugging();
    torvik::ui::DisableWebSandboxWhenRoot();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Matches the desktop entry, so the desktop shows this window under its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("torvik"));

    torvik::ui::InstallChineseQtTexts();
    torvik::ui::UseSimplifiedChineseFonts();

    torvik::ui::Form1* window = nullptr;
    torvik::ui::Form1Services services;
    // The window shows first; the web engine starts after its first paint.
    services.createView = [] { return new torvik::ui::BrowserView; };
    services.appFolder = torvik::ExecutableFolder();
    services.messageBox = [&window](const QString& text) {
        torvik::ui::ApplicationMessageBox(window)(text);
    };
    // The hidden menus' windows: modeless, without owner, one of each at most.
    services.openUserSettings = [] { torvik::dialogs::ShowUserSet(); };
    services.openAbout = [] { torvik::dialogs::ShowAbout(); };
    torvik::ui::Form1 form(std::move(services));
    window = &form;
    form.show();
    form.activateWindow();
    form.findChild<QWidget*>(QStringLiteral("KeyWord"))->setFocus();
    return app.exec();
}
