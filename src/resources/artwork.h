// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

namespace torvik::ui {

/// The application icon (48, 32 and 16 pixels), shared by the main and about windows.
QIcon ApplicationIcon();
/// The build window's own icon (48, 32 and 16 pixels).
QIcon BuildWindowIcon();
/// The 59 x 20 picture reading "百科".
QPixmap EncyclopediaPicture();

}  // namespace torvik::ui
