// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary's desktop application: the main window over the application
// folder, one per user and display. Started by `torvik` when no window
// listens; a start that finds the window's lock taken hands its request over.
#include <QApplication>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

#include "base/app_folder.h"
#include "browser_view.h"
#include "chinese_fonts.h"
#include "dialogs.h"
#include "form1.h"
#include "instance_link.h"
#include "instance_server.h"
#include "message_box.h"
#include "outside_lookup.h"
#include "qt_texts.h"
#include "userdata/user_folder.h"

namespace {

using namespace torvik::instance;

// A window that holds the lock but does not listen yet is still starting.
constexpr std::chrono::seconds kStartWait{20};

/// The socket this window listens at, or nothing when it runs alone: another
/// window answered for it (`handedOver`), or no place for the link exists.
std::optional<std::string> ClaimOrHandOver(const LookupRequest& request, int& handedOver) {
    auto place = InstancePlaceFromEnvironment();
    auto claimed = place ? ClaimInstance(place->lockPath) : torvik::Expected<bool>(place.error());
    if (!claimed) {
        std::cerr << "torvik：" << claimed.error().message
                  << "；窗口照常打开，但之后的 torvik 查询词 会另开一个窗口\n";
        return std::nullopt;
    }
    // The lock's holder is starting (not listening yet) or ending (a window
    // just closed or killed): ask it, or take the lock once it is free.
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (!*claimed) {
        auto sent = TrySendToRunningInstance(place->socketPath, request, kStartWait);
        if (!sent || *sent) {
            if (!sent) std::cerr << "torvik：" << sent.error().message << '\n';
            handedOver = sent ? 0 : 1;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            std::cerr << "torvik：已在运行的 Torvik 窗口没有应答（" << place->socketPath << "）\n";
            handedOver = 1;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        claimed = ClaimInstance(place->lockPath);
        if (!claimed) {
            std::cerr << "torvik：" << claimed.error().message << '\n';
            handedOver = 1;
            return std::nullopt;
        }
    }
    return place->socketPath;
}

}  // namespace

int main(int argc, char* argv[]) {
    auto arguments = ParseStartArguments(argc, argv);
    if (const auto answered = AnswerBeforeAnyWindow(arguments, TORVIK_VERSION)) return *answered;
    int handedOver = -1;
    const std::optional<std::string> socketPath = ClaimOrHandOver(arguments->request, handedOver);
    if (handedOver >= 0) return handedOver;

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
    services.userDataFolder = torvik::UserDataFolderPathFromEnvironment();
    const torvik::ui::MessageBoxFn messageBox = [&window](const QString& text) {
        torvik::ui::ApplicationMessageBox(window)(text);
    };
    services.messageBox = messageBox;
    // The hidden menus' windows: modeless, without owner, one of each at most.
    services.openUserSettings = [] { torvik::dialogs::ShowUserSet(); };
    services.openAbout = [] { torvik::dialogs::ShowAbout(); };
    torvik::ui::Form1 form(std::move(services));
    window = &form;

    // Listening before the first paint: a start meanwhile waits for its answer.
    torvik::ui::InstanceServer server([&form, &messageBox](const LookupRequest& request) {
        return torvik::ui::AnswerLookupRequest(form, request, messageBox);
    });
    if (socketPath) {
        if (auto listening = server.listen(*socketPath); !listening)
            std::cerr << "torvik：" << listening.error().message << '\n';
    }

    form.show();
    form.activateWindow();
    form.findChild<QWidget*>(QStringLiteral("KeyWord"))->setFocus();
    if (arguments->request.source != LookupRequest::Source::None) {
        const std::string refused =
            torvik::ui::AnswerLookupRequest(form, arguments->request, messageBox);
        if (!refused.empty()) std::cerr << "torvik：" << refused << '\n';
    }
    return app.exec();
}
