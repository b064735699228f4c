// SPDX-License-Identifier: GPL-3.0-or-later
#include "frm_about.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <string>

#include "app_info.h"
#include "line_control.h"
#include "twips.h"
#include "window_test_support.h"

namespace torvik::dialogs {
namespace {

using testing::Child;
using testing::FlushDeletes;
using testing::ShowActive;

TEST(VersionLineTest, WritesEachNumberInDecimalWithoutLeadingZeros) {
    struct Case {
        int major, minor, revision;
        QString line;
    };
    const Case cases[] = {
        {1, 0, 0, QStringLiteral("版本 1.0.0")},
        {1, 5, 0, QStringLiteral("版本 1.5.0")},
        {10, 20, 305, QStringLiteral("版本 10.20.305")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionLine(c.major, c.minor, c.revision), c.line);
    }
}

class FrmAboutTest : public testing::WindowTest {};

TEST_F(FrmAboutTest, LoadSetsCaptionTitleAndVersionBesideTheFixedTexts) {
    frmAbout window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("关于 Torvik"));
    EXPECT_EQ(Child<QLabel>(&window, "lblTitle")->text(), QStringLiteral("Torvik"));
    EXPECT_EQ(Child<QLabel>(&window, "lblVersion")->text(), QStringLiteral("版本 1.1.0"));
    EXPECT_EQ(
        Child<QLabel>(&window, "lblDescription")->text(),
        QStringLiteral("欢迎使用Torvik1.02版本，该版本包含机电工程专业词汇9万余条，可英汉、"
                       "汉英双向查询，本词典将永久免费使用，欢迎加盟词典完善工作，共同打造属于"
                       "我们机电工程师自己的免费词典！"));
    EXPECT_EQ(Child<QLabel>(&window, "lblDisclaimer")->text(),
              QStringLiteral("专业的英语，让您站的更高，看的更远……"));
    EXPECT_EQ(Child<QLabel>(&window, "Label1")->text(), ui::kCopyright);
    EXPECT_EQ(Child<QLabel>(&window, "Label2")->text(), ui::kContact);
    EXPECT_EQ(Child<QPushButton>(&window, "cmdOK")->text(), QStringLiteral("确定"));
}

TEST_F(FrmAboutTest, CopyrightAndContactFitOnTheirOneLine) {
    frmAbout window;
    for (const char* name : {"Label1", "Label2"}) {
        auto* label = Child<QLabel>(&window, name);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
    }
}

TEST_F(FrmAboutTest, TextColoursAndTheLinkStyle) {
    frmAbout window;
    for (const char* name : {"lblTitle", "lblDescription", "lblDisclaimer"}) {
        EXPECT_EQ(Child<QLabel>(&window, name)->palette().color(QPalette::WindowText), Qt::black)
            << name;
    }
    auto* contact = Child<QLabel>(&window, "Label2");
    EXPECT_EQ(contact->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(contact->font().underline());
    EXPECT_EQ(contact->font().pointSize(), 9);
}

TEST_F(FrmAboutTest, IsAFixedToolDialogWithItsClientAreaAtItsLaidOutPlace) {
    frmAbout window;
    ShowActive(&window);
    EXPECT_EQ(window.geometry(), ui::PxRect(2340, 1935, 6615, 4125));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "no taskbar button";
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST_F(FrmAboutTest, TheIconBoxTakesThePictureSizeWithItsBorder) {
    frmAbout window;
    auto* picIcon = Child<QLabel>(&window, "picIcon");
    ASSERT_FALSE(picIcon->pixmap().isNull());
    EXPECT_EQ(picIcon->pixmap().size(), QSize(48, 48));
    EXPECT_EQ(picIcon->geometry(), ui::PxRect(240, 240, 780, 780));
}

TEST_F(FrmAboutTest, TheSeparatorIsAGreyLineWithAWhiteOneJustBelow) {
    frmAbout window;
    auto* grey = Child<LineControl>(&window, "Line1_1");
    auto* white = Child<LineControl>(&window, "Line1_0");
    EXPECT_EQ(grey->colour(), QColor(128, 128, 128));
    EXPECT_EQ(grey->penWidth(), 1);
    EXPECT_EQ(white->colour(), QColor(255, 255, 255));
    EXPECT_EQ(white->penWidth(), 2);
    EXPECT_EQ(white->start().y(), grey->start().y() + 1);
    EXPECT_FALSE(grey->geometry().intersects(white->geometry()))
        << "the white line hides none of the grey";
}

TEST_F(FrmAboutTest, FocusStartsOnOkAndTabAlternatesWithTheIcon) {
    frmAbout window;
    ShowActive(&window);
    EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(&window, "cmdOK"));
    EXPECT_EQ(testing::TabWalk(3), (QStringList{"picIcon", "cmdOK", "picIcon"}));
}

// Enter and Esc close the window wherever the focus is.
class FrmAboutKeyTest : public ::testing::TestWithParam<std::tuple<Qt::Key, const char*>> {
  protected:
    void TearDown() override { FlushDeletes(); }
};

TEST_P(FrmAboutKeyTest, ClosesAndDestroysTheWindow) {
    const auto [key, focus] = GetParam();
    QPointer<frmAbout> window = new frmAbout;
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowActive(window);
    Child<QWidget>(window, focus)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), key);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    FlushDeletes();
    EXPECT_FALSE(window) << "closing destroys it";
}

INSTANTIATE_TEST_SUITE_P(EnterEscape, FrmAboutKeyTest,
                         ::testing::Combine(::testing::Values(Qt::Key_Return, Qt::Key_Enter,
                                                              Qt::Key_Escape),
                                            ::testing::Values("cmdOK", "picIcon")),
                         [](const ::testing::TestParamInfo<FrmAboutKeyTest::ParamType>& info) {
                             const Qt::Key key = std::get<0>(info.param);
                             const std::string name = key == Qt::Key_Return  ? "Return"
                                                      : key == Qt::Key_Enter ? "Enter"
                                                                             : "Escape";
                             return name + "_on_" + std::get<1>(info.param);
                         });

TEST_F(FrmAboutTest, ClickingTheContactLineDoesNothing) {
    frmAbout window;
    ShowActive(&window);
    const QString before = Child<QLabel>(&window, "Label2")->text();
    QTest::mouseClick(Child<QLabel>(&window, "Label2"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(&window, "cmdOK"));
    EXPECT_EQ(Child<QLabel>(&window, "Label2")->text(), before);
}

}  // namespace
}  // namespace torvik::dialogs
