// SPDX-License-Identifier: GPL-3.0-or-later
// Times the main window with the real web view: Enter to the result page's
// loadFinished (a keyword with about 10 hits, one with about 10,000), and
// process start to the welcome page shown. Prints the median of several runs.
//
//   main_window_bench [RUNS]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/app_folder.h"
#include "browser_view.h"
#include "form1.h"
#include "query/lookup.h"
#include "test_support.h"

namespace {

using torvik::ui::BrowserView;
using torvik::ui::Form1;
using torvik::ui::Form1Services;

constexpr int kWait = 120000;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "main_window_bench: %s\n", why.c_str());
    std::exit(1);
}

/// 20,000 entries: 10,000 holding "gear", 10 holding "worm wheel".
torvik::test::Rows Entries() {
    torvik::test::Rows rows;
    for (int i = 0; i < 20000; ++i) {
        std::u16string en = u"part " + std::u16string(1, char16_t(u'a' + i % 26)) +
                            std::u16string(1, char16_t(u'a' + i / 26 % 26)) +
                            std::u16string(1, char16_t(u'a' + i / 676 % 26));
        std::u16string cn = u"零件";
        if (i % 2 == 0) {
            en += u" gear";
            cn += u"齿轮";
        } else if (i % 2000 == 1) {
            en += u" worm wheel";
            cn += u"蜗轮";
        } else {
            en += u" shaft";
            cn += u"轴";
        }
        rows.emplace_back(std::move(en), std::move(cn));
    }
    return rows;
}

/// The application folder's page resources (script, images, welcome page).
void CopyPageResources(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to + "tmp");
    if (fs::exists(from + "tmp")) {
        fs::copy(from + "tmp", to + "tmp",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

std::vector<double> EnterToLoaded(Form1& window, BrowserView* view, const QString& keyword,
                                  int runs, std::vector<double>& handlerMs) {
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("KeyWord"));
    QSignalSpy loads(view, &QWebEngineView::loadFinished);
    std::vector<double> totals;
    for (int i = 0; i <= runs; ++i) {  // run 0 warms caches up and is not counted
        box->setText(keyword);
        loads.clear();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(box, Qt::Key_Return);
        const double handler = timer.nsecsElapsed() / 1e6;
        if (loads.isEmpty() && !loads.wait(kWait)) Fail("the result page never loaded");
        const double total = timer.nsecsElapsed() / 1e6;
        if (i > 0) {
            totals.push_back(total);
            handlerMs.push_back(handler);
        }
    }
    return totals;
}

/// Child mode: start like the application and say when the welcome page is there.
int StartupChild(int argc, char* argv[], const std::string& appFolder) {
    QApplication app(argc, argv);
    auto* view = new BrowserView;
    QObject::connect(view, &QWebEngineView::loadFinished, [](bool ok) {
        std::printf("loaded %d\n", ok ? 1 : 0);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    Form1Services services;
    services.view = view;
    services.appFolder = appFolder;
    Form1 window(std::move(services));
    window.show();
    return app.exec();
}

std::vector<double> StartupToWelcome(int runs, const std::string& appFolder) {
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--startup-child"), QString::fromStdString(appFolder)});
        if (!child.waitForReadyRead(kWait)) Fail("the started window never showed its page");
        const double ms = timer.nsecsElapsed() / 1e6;
        const QByteArray line = child.readLine().trimmed();
        child.waitForFinished(kWait);
        if (line != "loaded 1") Fail("the welcome page did not load: " + line.toStdString());
        if (i > 0) times.push_back(ms);
    }
    return times;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    torvik::ui::DisableWebSandboxWhenRoot();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The build's application folder: its welcome page and page resources.
    const std::string installed = TORVIK_APP_FOLDER;
    if (argc > 2 && std::string(argv[1]) == "--startup-child") {
        return StartupChild(argc, argv, argv[2]);
    }

    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    const torvik::test::TempDir dir;
    const std::string& appFolder = dir.path();
    CopyPageResources(installed, appFolder);
    try {
        // Indexed as an imported dictionary is.
        torvik::test::MakeDictionary(torvik::DictionaryPath(appFolder), Entries(), true);
    } catch (const std::exception& e) {
        Fail(e.what());
    }

    auto* view = new BrowserView;
    QSignalSpy loads(view, &QWebEngineView::loadFinished);
    Form1Services services;
    services.view = view;
    services.appFolder = appFolder;
    services.messageBox = [](const QString& text) { Fail(text.toStdString()); };
    Form1 window(std::move(services));
    window.show();
    if (!loads.wait(kWait)) Fail("the welcome page never loaded");

    std::printf("median of %d runs, milliseconds\n", runs);
    for (const char* keyword : {"worm wheel", "gear"}) {
        std::vector<double> handler;
        const auto total = EnterToLoaded(window, view, QString::fromLatin1(keyword), runs, handler);
        auto hits = torvik::LookUpLocal(appFolder, QString::fromLatin1(keyword).toStdU16String());
        const std::size_t count = hits && hits.value() ? hits.value()->count() : 0;
        std::printf("Enter to page loaded, \"%s\" (%zu hits): %.1f (lookup and page write: %.1f)\n",
                    keyword, count, Median(total), Median(handler));
    }
    std::printf("process start to welcome page loaded: %.1f\n",
                Median(StartupToWelcome(runs, installed)));
    return 0;
}
