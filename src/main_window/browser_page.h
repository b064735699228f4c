// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWebEnginePage>
#include <functional>

namespace torvik::ui {

/// The web view's page: local pages (the result and welcome pages) open with
/// the page's own JavaScript off, since none of theirs does anything in this
/// engine; web pages keep it. The window's own scripts run in their own world
/// either way. A suggested term's link ("torvik:" and the term) on a local
/// page is handed to `onTermLink` instead of being followed.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT

  public:
    explicit BrowserPage(QObject* parent = nullptr);

    /// Whether a main-frame page at `url` runs its own JavaScript.
    static bool RunsPageScript(const QUrl& url);

    /// The term a suggested term's link names; empty for any other address.
    static QString TermOfLink(const QUrl& url);

    std::function<void(const QString& term)> onTermLink;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

}  // namespace torvik::ui
