// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace torvik::ui {

/// Sans-serif faces that draw Simplified Chinese, best first. Asking for
/// them by name keeps Han characters in their mainland forms under any
/// locale; left to the locale, an English or C desktop picks a Japanese face.
QStringList SimplifiedChineseSansFamilies();
/// The same for serif (宋体-like) and monospaced text.
QStringList SimplifiedChineseSerifFamilies();
QStringList SimplifiedChineseMonoFamilies();

/// Makes the sans faces the application's default font, at its usual size.
/// Call once the application object exists.
void UseSimplifiedChineseFonts();

}  // namespace torvik::ui
