// SPDX-License-Identifier: GPL-3.0-or-later
#include "chinese_fonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

namespace {

// Characters whose mainland and Japanese forms differ visibly.
const QString kTellTale = QStringLiteral("返迎确定骨");

QImage Drawn(const QFont& font) {
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(4, 30, kTellTale);
    return image;
}

QFont Face(const char* family, const QFont& like) {
    QFont font(like);
    font.setFamilies({QString::fromLatin1(family)});
    return font;
}

TEST(ChineseFontsTest, TheDefaultFontDrawsHanCharactersInTheirMainlandForms) {
    const QFont before = QApplication::font();
    torvik::ui::UseSimplifiedChineseFonts();
    const QFont font = QApplication::font();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(font.pointSizeF(), before.pointSizeF());
    EXPECT_EQ(Drawn(font), Drawn(Face("Noto Sans CJK SC", font)));
    // The test means something only while the two forms differ.
    EXPECT_NE(Drawn(font), Drawn(Face("Noto Sans CJK JP", font)));
    QApplication::setFont(before);
}

}  // namespace
