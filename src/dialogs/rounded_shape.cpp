// SPDX-License-Identifier: GPL-3.0-or-later
#include "rounded_shape.h"

#include <QRegion>
#include <QWidget>

namespace torvik::dialogs {

// Built from rectangles and corner ellipses rather than a flattened curve, so
// the straight edges run exactly from 0 to the outer width and height.
QRegion RoundedRectRegion(int width, int height, int cornerWidth, int cornerHeight) {
    const int cw = qBound(0, cornerWidth, width);
    const int ch = qBound(0, cornerHeight, height);
    QRegion region(cw / 2, 0, width - cw / 2 * 2, height);
    region += QRegion(0, ch / 2, width, height - ch / 2 * 2);
    if (cw > 0 && ch > 0) {
        for (const QPoint corner : {QPoint(0, 0), QPoint(width - cw, 0), QPoint(0, height - ch),
                                    QPoint(width - cw, height - ch)}) {
            region += QRegion(QRect(corner, QSize(cw, ch)), QRegion::Ellipse);
        }
    }
    return region;
}

void ApplyRoundedShape(QWidget* window, int cornerWidth, int cornerHeight) {
    const QRect outer = window->frameGeometry();
    const QPoint clientOffset = window->geometry().topLeft() - outer.topLeft();
    window->setMask(RoundedRectRegion(outer.width(), outer.height(), cornerWidth, cornerHeight)
                        .translated(-clientOffset));
}

}  // namespace torvik::dialogs
