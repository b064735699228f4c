// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWebEnginePage>

namespace torvik::ui {

/// The web view's page: local pages (the result and welcome pages) open with
/// the page's own JavaScript off, since none of theirs does anything in this
/// engine; web pages keep it. The window's own scripts run in their own world
/// either way.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT

  public:
    explicit BrowserPage(QObject* parent = nullptr);

    /// Whether a main-frame page at `url` runs its own JavaScript.
    static bool RunsPageScript(const QUrl& url);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

}  // namespace torvik::ui
