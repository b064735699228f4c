// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace torvik::ui {

/// Loads Qt's own Simplified Chinese texts into the running application, so
/// standard buttons read "确定" whatever the desktop's language. False when the
/// translations are not installed (the buttons then keep Qt's English).
bool InstallChineseQtTexts();

}  // namespace torvik::ui
