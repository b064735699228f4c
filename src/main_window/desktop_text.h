// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include "base/expected.h"

namespace torvik::ui {

/// Where `torvik --selection` and `--clipboard` take their term from.
enum class DesktopText { Selection, Clipboard };

/// The primary selection's or the clipboard's text. On Wayland
/// (WAYLAND_DISPLAY set) through wl-clipboard's `wl-paste`, found on the
/// environment's PATH: there a window without the keyboard focus is told of
/// neither. Elsewhere (X11) through Qt. The error says what is missing
/// (wl-paste, a selection on this platform) in Chinese.
Expected<QString> ReadDesktopText(DesktopText which, const QProcessEnvironment& environment =
                                                         QProcessEnvironment::systemEnvironment());

/// A term from selected text: every run of white space (the line breaks of a
/// column in a PDF, tabs) becomes one space, and the ends are trimmed.
QString TermFromSelectedText(const QString& text);

}  // namespace torvik::ui
