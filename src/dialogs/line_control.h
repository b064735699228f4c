// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

namespace torvik::dialogs {

/// A straight line drawn on its parent, placed by its two end points in twips.
/// It covers only its own stroke and takes no focus and no mouse clicks.
class LineControl : public QWidget {
  public:
    LineControl(QWidget* parent, int x1, int y1, int x2, int y2, const QColor& colour,
                int penWidth);

    QColor colour() const { return m_colour; }
    int penWidth() const { return m_penWidth; }
    /// The end points in the parent's pixels.
    QPoint start() const { return m_start; }
    QPoint end() const { return m_end; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPoint m_start;
    QPoint m_end;
    QColor m_colour;
    int m_penWidth;
};

}  // namespace torvik::dialogs
