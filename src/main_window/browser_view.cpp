#include "browser_view.h"

#include <unistd.h>

#include <QDir>
#include <QUrl>

namespace torvik::ui {

BrowserView::BrowserView(QWidget* parent) : QWebEngineView(parent) {}

void BrowserView::navigate(const QString& target) { load(UrlFor(target)); }

QUrl BrowserView::UrlFor(const QString& target) {
    if (QDir::isAbsolutePath(target)) return QUrl::fromLocalFile(target);
    return QUrl::fromEncoded(target.toUtf8());
}

QWebEngineView* BrowserView::createWindow(QWebEnginePage::WebWindowType) { return this; }

void DisableWebSandboxWhenRoot() {
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace torvik::ui
