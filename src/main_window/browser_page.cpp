// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser_page.h"

#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "hit_runs_script.h"

namespace torvik::ui {

BrowserPage::BrowserPage(QObject* parent) : QWebEnginePage(parent) {
    scripts().insert(HitRunsScript());
}

bool BrowserPage::RunsPageScript(const QUrl& url) { return !url.isLocalFile(); }

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    // Set before the new document exists, so its parser already sees it.
    if (isMainFrame)
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, RunsPageScript(url));
    return true;
}

}  // namespace torvik::ui
