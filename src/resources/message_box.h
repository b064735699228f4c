// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace torvik::ui {

/// Shows `text` to the user and returns when it has been read. Windows are
/// given one of these so a test can see the text instead of a blocking box.
using MessageBoxFn = std::function<void(const QString& text)>;

/// The real one: a modal box with one OK button, no icon, and the application
/// title as its caption.
MessageBoxFn ApplicationMessageBox(QWidget* parent);

}  // namespace torvik::ui
