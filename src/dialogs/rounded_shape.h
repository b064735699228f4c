// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QRegion;
class QWidget;

namespace torvik::dialogs {

/// A rectangle from (0, 0) of `width` x `height` pixels whose corners are
/// rounded by an ellipse of `cornerWidth` x `cornerHeight`.
QRegion RoundedRectRegion(int width, int height, int cornerWidth, int cornerHeight);

/// Cuts `window` to a rectangle of its outer (frame) size at this moment whose
/// corners are rounded by an ellipse of `cornerWidth` x `cornerHeight` pixels.
///
/// Qt's window mask stands in for a native window region. A mask lies over the
/// client area only, so the outline is computed in frame coordinates and moved
/// onto the client area: a frameless window is rounded whole; a decorated one
/// (a window manager's frame, or the offscreen platform's 2-pixel margins)
/// gets the part of the same outline that falls on its client area. The mask
/// keeps its size until the next call, so a resize alone does not reshape it.
void ApplyRoundedShape(QWidget* window, int cornerWidth, int cornerHeight);

}  // namespace torvik::dialogs
