// SPDX-License-Identifier: GPL-3.0-or-later
#include "chinese_fonts.h"

#include <QApplication>
#include <QFont>

namespace torvik::ui {

QStringList SimplifiedChineseSansFamilies() {
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei")};
}

QStringList SimplifiedChineseSerifFamilies() {
    return {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
            QStringLiteral("AR PL UMing CN")};
}

QStringList SimplifiedChineseMonoFamilies() {
    return {QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("WenQuanYi Zen Hei Mono")};
}

void UseSimplifiedChineseFonts() {
    QFont font = QApplication::font();
    font.setFamilies(SimplifiedChineseSansFamilies());
    QApplication::setFont(font);
}

}  // namespace torvik::ui
