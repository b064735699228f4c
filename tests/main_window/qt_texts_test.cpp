// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_texts.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "message_box.h"

namespace torvik::testing {
namespace {

TEST(QtTextsTest, StandardButtonsReadChinese) {
    ASSERT_TRUE(ui::InstallChineseQtTexts()) << "qt6-translations-l10n is not installed";
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Torvik"), QStringLiteral("文字"),
                    QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}

}  // namespace
}  // namespace torvik::testing
