// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QRegion>
#include <QStringList>
#include <QWidget>
#include <ostream>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace torvik::dialogs::testing {

/// The control of `window` with this object name; fails the test when missing.
template <typename Control>
Control* Child(QWidget* window, const char* name) {
    auto* control = window->findChild<Control*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

/// Shows `window` and waits until it is the active window.
void ShowActive(QWidget* window);

/// Makes another top-level window active, so `window` is activated afresh next.
void ActivateElsewhere();

/// Types `text` into `widget` one character at a time, as key presses carrying
/// the character (QTest's own helpers know only ASCII).
void TypeText(QWidget* widget, const QString& text);

/// The window's mask in its frame's coordinates, as a native window region is.
QRegion OutlineInFrame(const QWidget* window);

/// Runs the deletions that closing windows with WA_DeleteOnClose asked for.
void FlushDeletes();

/// Presses Tab `count` times from the focused widget and names each widget reached.
QStringList TabWalk(int count);

/// Closes and deletes every top-level window the test left open.
class WindowTest : public ::testing::Test {
  protected:
    void TearDown() override;
};

}  // namespace torvik::dialogs::testing
