// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace torvik::ui {

/// What the main window needs of its web view: show one page. `target` is an
/// absolute file path or a web address; handing it over returns at once, the
/// page loads later.
class WebView {
  public:
    virtual ~WebView() = default;
    virtual void navigate(const QString& target) = 0;
    /// The text selected in the page, for "查询选中文字"; none by default.
    virtual QString selection() const { return {}; }

    /// Who looks a term up when the user clicks a suggested term's link on a
    /// result page; the link itself is not followed.
    void setTermLinkHandler(std::function<void(const QString& term)> handler) {
        m_termLink = std::move(handler);
    }
    /// The user clicked the link of `term`.
    void followTermLink(const QString& term) {
        if (m_termLink) m_termLink(term);
    }

  private:
    std::function<void(const QString&)> m_termLink;
};

}  // namespace torvik::ui
