// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_control.h"

#include <QPainter>

#include "twips.h"

namespace torvik::dialogs {

LineControl::LineControl(QWidget* parent, int x1, int y1, int x2, int y2, const QColor& colour,
                         int penWidth)
    : QWidget(parent),
      m_start(ui::PxPoint(x1, y1)),
      m_end(ui::PxPoint(x2, y2)),
      m_colour(colour),
      m_penWidth(penWidth) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The stroke grows downwards and to the right of the given points, so a
    // 2-pixel line drawn one pixel below a 1-pixel one leaves the latter whole.
    const QRect box = QRect(m_start, m_end).normalized();
    setGeometry(box.left(), box.top(), box.width() + penWidth - 1, box.height() + penWidth - 1);
}

void LineControl::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), m_colour); }

}  // namespace torvik::dialogs
