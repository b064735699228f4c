// SPDX-License-Identifier: GPL-3.0-or-later
#include "rounded_shape.h"

#include <QWidget>

#include "window_test_support.h"

namespace torvik::dialogs {
namespace {

// Offscreen windows have no decoration, so the outer size is the widget's own.
TEST(RoundedShapeTest, CutsEachCornerByTheGivenEllipse) {
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(200, 100);
    window.show();
    ApplyRoundedShape(&window, 20, 20);

    const QRegion mask = window.mask();
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 200, 100));
    for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 99), QPoint(199, 99),
                                QPoint(2, 2), QPoint(197, 97)}) {
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    }
    for (const QPoint inside : {QPoint(10, 0), QPoint(0, 10), QPoint(100, 50), QPoint(189, 99),
                                QPoint(199, 89), QPoint(5, 5)}) {
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
    }
}

// A decorated window: the outline follows the frame and lands on the client
// area shifted by the frame's left and top margins.
TEST(RoundedShapeTest, ALaterCallReplacesTheOutlineOfADecoratedWindow) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    ApplyRoundedShape(&window, 20, 20);
    window.resize(300, 150);
    ApplyRoundedShape(&window, 40, 40);
    const QRegion outline = testing::OutlineInFrame(&window);
    EXPECT_EQ(outline.boundingRect(), QRect(QPoint(0, 0), window.frameGeometry().size()));
    EXPECT_FALSE(outline.contains(QPoint(5, 5)));
    EXPECT_TRUE(outline.contains(QPoint(20, 0)));
}

}  // namespace
}  // namespace torvik::dialogs
