// SPDX-License-Identifier: GPL-3.0-or-later
// torvik: hands the request to the window already open for this user and
// display, or starts the window (torvik-window, beside this file). Nothing of
// Qt is loaded here: loading the window's libraries alone takes longer than
// the whole hand-over.
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "base/app_folder.h"
#include "base/safe_file.h"
#include "instance_link.h"

namespace {

// The window answers at once, unless it is busy showing a message box.
constexpr std::chrono::seconds kAnswerWait{10};

}  // namespace

int main(int argc, char* argv[]) {
    using namespace torvik::instance;
    auto arguments = ParseStartArguments(argc, argv);
    if (const auto answered = AnswerBeforeAnyWindow(arguments, TORVIK_VERSION)) return *answered;
    if (auto place = InstancePlaceFromEnvironment()) {
        auto sent = TrySendToRunningInstance(place->socketPath, arguments->request, kAnswerWait);
        if (!sent) {
            std::cerr << "torvik：" << sent.error().message << '\n';
            return 1;
        }
        if (*sent) return 0;
    }
    // No window listens: the window's own start settles who is first when
    // several start at once.
    const std::string window = torvik::ExecutableFolder() + "torvik-window";
    ::execv(window.c_str(), argv);
    std::cerr << "torvik：无法启动主窗口 " << window << "（" << torvik::DescribeErrno(errno)
              << "）\n";
    return 1;
}
