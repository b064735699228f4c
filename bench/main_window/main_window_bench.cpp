// SPDX-License-Identifier: GPL-3.0-or-later
// Times the main window with the real web view, for result pages of 10,
// 1,000, 10,000 and 50,001 hits: Enter to the first hit painted (Chromium's
// element timing, in the page's own clock) and to loadFinished, then the
// renderer's memory a second after the last load and again once the page
// has been read for a while (the engine frees the pages before it when
// idle, some seconds after a load); and process start to the
// window painted and to the welcome page loaded; and `torvik TERM` started
// as from a terminal, handing a 10-hit term to this running window, to that
// page loaded in it. Prints medians of several runs (the first hit's paint
// also as its worst run).
//
//   main_window_bench [RUNS] [--history]
//
// With --history the window keeps its history in a temporary data folder, as
// the application does: each lookup then also saves the history file whole.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/app_folder.h"
#include "browser_view.h"
#include "form1.h"
#include "instance_link.h"
#include "instance_server.h"
#include "outside_lookup.h"
#include "query/lookup.h"
#include "test_support.h"

namespace {

using torvik::ui::BrowserView;
using torvik::ui::Form1;
using torvik::ui::Form1Services;

constexpr int kWait = 120000;
// How long a user reads a page: past V8's idle clean-up after a load.
constexpr int kReadingMs = 20000;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Max(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "main_window_bench: %s\n", why.c_str());
    std::exit(1);
}

double EpochMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

struct Size {
    const char* keyword;
    std::size_t hits;
};
// Row i holds every word whose count exceeds i, so each keyword finds exactly its count.
constexpr Size kSizes[] = {{"worm wheel", 10}, {"spur", 1000}, {"gear", 10000}, {"cam", 50001}};
constexpr int kRows = 60000;

torvik::test::Rows Entries() {
    torvik::test::Rows rows;
    for (int i = 0; i < kRows; ++i) {
        std::u16string en = u"part " + QString::number(100000 + i).toStdU16String();
        std::u16string cn = u"零件";
        if (i < 10) en += u" worm wheel", cn += u"蜗轮";
        if (i < 1000) en += u" spur", cn += u"直齿";
        if (i < 10000) en += u" gear", cn += u"齿轮";
        if (i < 50001) en += u" cam", cn += u"凸轮";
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

// Its own world, so it neither sees nor is seen by the page or the window's
// scripts; it marks the first hit as the parser adds it, for element timing.
const char kFirstHitProbe[] = R"JS(
(function () {
  if (!/temp\.html$/.test(location.pathname)) return;
  window.firstHitPainted = -1;
  new PerformanceObserver(function (list) {
    for (const e of list.getEntries())
      if (window.firstHitPainted < 0)
        window.firstHitPainted = performance.timeOrigin + (e.renderTime || e.startTime);
  }).observe({type: 'element', buffered: true});
  const marker = new MutationObserver(function (records) {
    for (const r of records)
      for (const n of r.addedNodes)
        if (n.nodeName === 'LI') {
          n.setAttribute('elementtiming', 'first-hit');
          marker.disconnect();
          return;
        }
  });
  marker.observe(document, {childList: true, subtree: true});
})();
)JS";

void InstallProbe(BrowserView* view) {
    QWebEngineScript probe;
    probe.setName(QStringLiteral("first-hit-probe"));
    probe.setSourceCode(QString::fromLatin1(kFirstHitProbe));
    probe.setInjectionPoint(QWebEngineScript::DocumentCreation);
    probe.setWorldId(QWebEngineScript::UserWorld);
    probe.setRunsOnSubFrames(false);
    view->page()->scripts().insert(probe);
}

QVariant Evaluate(BrowserView* view, const QString& script) {
    QVariant value;
    bool done = false;
    view->page()->runJavaScript(script, QWebEngineScript::UserWorld, [&](const QVariant& result) {
        value = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWait)) Fail("the page never answered");
    return value;
}

/// Epoch milliseconds of the first hit's paint, waiting for it when it comes after the load.
double FirstHitPainted(BrowserView* view) {
    double at = -1;
    QElapsedTimer waited;
    waited.start();
    while ((at = Evaluate(view, QStringLiteral("window.firstHitPainted")).toDouble()) < 0) {
        if (waited.elapsed() > 10000) Fail("the first hit was never painted");
        QTest::qWait(5);
    }
    return at;
}

struct Memory {
    double rssMb = 0;
    double pssMb = 0;
};

int ParentOf(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold spaces; the fields after it do not.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toInt() : 0;
}

QByteArray CommandLine(const QString& pid) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
}

/// The renderers this process started, summed: Chromium's zygote forks them
/// without a command line of their own, so they are the zygote's children.
Memory RendererMemory() {
    Memory total;
    const int self = static_cast<int>(QCoreApplication::applicationPid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0) continue;
        const int parent = ParentOf(pid);
        if (parent == self || !CommandLine(QString::number(parent)).contains("--type=zygote"))
            continue;
        int up = parent;
        while (up > 1 && up != self) up = ParentOf(QString::number(up));
        if (up != self) continue;
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& row : rollup.readAll().split('\n')) {
            const QList<QByteArray> parts = row.simplified().split(' ');
            if (parts.size() < 2) continue;
            if (parts[0] == "Rss:") total.rssMb += parts[1].toDouble() / 1024;
            if (parts[0] == "Pss:") total.pssMb += parts[1].toDouble() / 1024;
        }
    }
    return total;
}

struct PageTimes {
    std::vector<double> firstHit, loaded, handler;
};

PageTimes EnterToPage(Form1& window, BrowserView* view, const QString& keyword, int runs) {
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("KeyWord"));
    QSignalSpy loads(view, &QWebEngineView::loadFinished);
    PageTimes times;
    for (int i = 0; i <= runs; ++i) {  // run 0 warms caches up and is not counted
        box->setText(keyword);
        loads.clear();
        const double enter = EpochMs();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(box, Qt::Key_Return);
        const double handler = timer.nsecsElapsed() / 1e6;
        if (loads.isEmpty() && !loads.wait(kWait)) Fail("the result page never loaded");
        const double loaded = timer.nsecsElapsed() / 1e6;
        const double painted = FirstHitPainted(view) - enter;
        if (i > 0) {
            times.firstHit.push_back(painted);
            times.loaded.push_back(loaded);
            times.handler.push_back(handler);
        }
    }
    return times;
}

struct HandOverTimes {
    std::vector<double> loaded, clientDone;
};

/// The real `torvik` command, started as a shell starts it, hands `keyword`
/// to this window, which listens as the application does: from the start to
/// the page's loadFinished, and to the command's exit.
HandOverTimes HandOver(Form1& window, BrowserView* view, const QString& keyword, int runs,
                       const std::string& command) {
    auto place = torvik::instance::InstancePlaceFromEnvironment();
    if (!place) Fail(place.error().message);
    torvik::ui::InstanceServer server([&window](const torvik::instance::LookupRequest& request) {
        return torvik::ui::AnswerLookupRequest(
            window, request, [](const QString& text) { Fail(text.toStdString()); });
    });
    if (auto listening = server.listen(place->socketPath); !listening)
        Fail(listening.error().message);
    QSignalSpy loads(view, &QWebEngineView::loadFinished);
    HandOverTimes times;
    for (int i = 0; i <= runs; ++i) {  // run 0 warms caches up and is not counted
        loads.clear();
        QProcess torvik;
        double exited = -1;
        QElapsedTimer timer;
        QObject::connect(&torvik, &QProcess::finished, [&](int code) {
            if (code != 0) Fail("torvik TERM exited " + std::to_string(code));
            exited = timer.nsecsElapsed() / 1e6;
        });
        timer.start();
        torvik.start(QString::fromStdString(command), {keyword});
        if (loads.isEmpty() && !loads.wait(kWait)) Fail("the handed-over page never loaded");
        const double loaded = timer.nsecsElapsed() / 1e6;
        if (!QTest::qWaitFor([&] { return exited >= 0; }, kWait)) Fail("torvik TERM never exited");
        if (window.findChild<QLineEdit*>(QStringLiteral("KeyWord"))->text() != keyword)
            Fail("the keyword box does not show the term handed over");
        if (i > 0) {
            times.loaded.push_back(loaded);
            times.clientDone.push_back(exited);
        }
    }
    return times;
}

/// Child mode: start like the application; say when the window is painted and
/// when the welcome page is there.
class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_said) {
            m_said = true;
            std::printf("painted\n");
            std::fflush(stdout);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_said = false;
};

int StartupChild(int argc, char* argv[], const std::string& appFolder) {
    QApplication app(argc, argv);
    Form1Services services;
    services.createView = [] {
        auto* view = new BrowserView;
        QObject::connect(view, &QWebEngineView::loadFinished, [](bool ok) {
            std::printf("loaded %d\n", ok ? 1 : 0);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return view;
    };
    services.appFolder = appFolder;
    Form1 window(std::move(services));
    FirstPaint paint;
    window.installEventFilter(&paint);
    window.show();
    return app.exec();
}

void StartupTimes(int runs, const std::string& appFolder, std::vector<double>& painted,
                  std::vector<double>& welcome) {
    for (int i = 0; i <= runs; ++i) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--startup-child"), QString::fromStdString(appFolder)});
        double paintMs = -1, welcomeMs = -1;
        while (welcomeMs < 0) {
            if (!child.canReadLine() && !child.waitForReadyRead(kWait))
                Fail("the started window never showed its page");
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                const double ms = timer.nsecsElapsed() / 1e6;
                if (line == "painted") {
                    paintMs = ms;
                } else if (line == "loaded 1") {
                    welcomeMs = ms;
                } else {
                    Fail("the welcome page did not load: " + line.toStdString());
                }
            }
        }
        child.waitForFinished(kWait);
        if (paintMs < 0) Fail("the window was never painted");
        if (i > 0) {
            painted.push_back(paintMs);
            welcome.push_back(welcomeMs);
        }
    }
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

    const torvik::test::TempDir dir, data;
    const bool history = argc > 2 && std::string(argv[2]) == "--history";
    const std::string& appFolder = dir.path();
    CopyPageResources(installed, appFolder);
    try {
        // Indexed as an imported dictionary is.
        torvik::test::MakeDictionary(torvik::DictionaryPath(appFolder), Entries(), true);
    } catch (const std::exception& e) {
        Fail(e.what());
    }

    auto* view = new BrowserView;
    InstallProbe(view);
    QSignalSpy loads(view, &QWebEngineView::loadFinished);
    Form1Services services;
    services.view = view;
    services.appFolder = appFolder;
    services.messageBox = [](const QString& text) { Fail(text.toStdString()); };
    if (history) services.userDataFolder = data.path();
    Form1 window(std::move(services));
    window.show();
    if (!loads.wait(kWait)) Fail("the welcome page never loaded");

    std::printf(
        "median of %d runs, milliseconds after Enter; renderer memory 1 s and %d s after the "
        "last run%s\n",
        runs, kReadingMs / 1000,
        history ? "; the history kept and saved after each lookup" : "");
    std::printf("%8s %14s %14s %10s %10s %10s %10s %12s %12s\n", "hits", "1st hit paint",
                "(worst run)", "loaded", "handler", "RSS MB", "PSS MB", "RSS read MB",
                "PSS read MB");
    for (const Size& size : kSizes) {
        const QString keyword = QString::fromLatin1(size.keyword);
        auto hits = torvik::LookUpLocal(appFolder, keyword.toStdU16String());
        const std::size_t count = hits && hits.value() ? hits.value()->count() : 0;
        if (count != size.hits) Fail("\"" + keyword.toStdString() + "\" found the wrong count");
        const PageTimes times = EnterToPage(window, view, keyword, runs);
        QTest::qWait(1000);  // the renderer settles
        const Memory memory = RendererMemory();
        QTest::qWait(kReadingMs - 1000);
        const Memory read = RendererMemory();
        std::printf("%8zu %14.1f %14.1f %10.1f %10.1f %10.1f %10.1f %12.1f %12.1f\n", count,
                    Median(times.firstHit), Max(times.firstHit), Median(times.loaded),
                    Median(times.handler), memory.rssMb, memory.pssMb, read.rssMb, read.pssMb);
        std::fflush(stdout);
    }
    {
        // Back to a small page after the biggest: what the renderer still holds.
        EnterToPage(window, view, QString::fromLatin1(kSizes[0].keyword), 1);
        QTest::qWait(1000);
        const Memory soon = RendererMemory();
        QTest::qWait(kReadingMs - 1000);
        const Memory read = RendererMemory();
        std::printf("back to %zu hits after the last size: RSS %.1f, PSS %.1f MB; %d s later "
                    "RSS %.1f, PSS %.1f MB\n",
                    kSizes[0].hits, soon.rssMb, soon.pssMb, kReadingMs / 1000, read.rssMb,
                    read.pssMb);
        std::fflush(stdout);
    }
    // Its own runtime folder, so no window of the user's answers instead.
    const torvik::test::TempDir runtime;
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path()));
    const QString tenHits = QString::fromLatin1(kSizes[0].keyword);
    const HandOverTimes handOver = HandOver(window, view, tenHits, runs, installed + "torvik");
    const PageTimes enter = EnterToPage(window, view, tenHits, runs);
    std::printf(
        "torvik \"%s\" (%zu hits) started in a terminal -> page loaded in the running "
        "window: %.1f (the command exits after %.1f); Enter -> loaded, same runs: %.1f\n",
        kSizes[0].keyword, kSizes[0].hits, Median(handOver.loaded), Median(handOver.clientDone),
        Median(enter.loaded));
    std::fflush(stdout);

    std::vector<double> painted, welcome;
    StartupTimes(runs, installed, painted, welcome);
    std::printf("process start to window painted: %.1f, to welcome page loaded: %.1f\n",
                Median(painted), Median(welcome));
    return 0;
}
