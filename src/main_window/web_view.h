// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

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
};

}  // namespace torvik::ui
