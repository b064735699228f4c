// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_set.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <memory>

#include "rounded_shape.h"
#include "twips.h"
#include "window_test_support.h"

namespace torvik::dialogs {
namespace {

using testing::Child;
using testing::OutlineInFrame;
using testing::ShowActive;
using testing::TabWalk;

class UserSetTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        window = std::make_unique<UserSet>([this](const QString& text) { messages << text; });
    }

    QRadioButton* option(const char* name) { return Child<QRadioButton>(window.get(), name); }

    QStringList messages;
    std::unique_ptr<UserSet> window;
};

TEST_F(UserSetTest, IsAnOrdinarySizableWindowWithItsCaptionAndClientSize) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("用户设置"));
    EXPECT_EQ(window->size(), ui::PxSize(9960, 6645));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(window->minimumSize(), window->maximumSize());
}

TEST_F(UserSetTest, StartsEmptyWithTheFirstButtonOfEachGroupSelected) {
    ShowActive(window.get());
    EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(window.get(), "UserName"));
    EXPECT_TRUE(Child<QLineEdit>(window.get(), "UserName")->text().isEmpty());
    EXPECT_TRUE(Child<QLineEdit>(window.get(), "PassWord")->text().isEmpty());
    for (const char* name : {"Option1", "Option3", "Option5", "Option7"}) {
        EXPECT_TRUE(option(name)->isChecked()) << name;
    }
    for (const char* name : {"Option2", "Option4", "Option6", "Option8"}) {
        EXPECT_FALSE(option(name)->isChecked()) << name;
    }
}

TEST_F(UserSetTest, TabVisitsTheControlsInOrderAndOnlyTheSelectedButtonOfEachGroup) {
    ShowActive(window.get());
    EXPECT_EQ(TabWalk(11),
              (QStringList{"PassWord", "Command1", "Command2", "Option1", "Option3", "Option5",
                           "Option7", "Command3", "Command4", "UserName", "PassWord"}));

    // Selecting the other button of a group makes it the group's tab stop.
    option("Option2")->click();
    option("Option8")->click();
    Child<QLineEdit>(window.get(), "UserName")->setFocus();
    EXPECT_EQ(TabWalk(9), (QStringList{"PassWord", "Command1", "Command2", "Option2", "Option3",
                                       "Option5", "Option8", "Command3", "Command4"}));
}

TEST_F(UserSetTest, FramesAndLabelsTakeNoFocus) {
    for (const char* name : {"Frame1", "Frame2", "Frame3", "Frame4"}) {
        EXPECT_EQ(Child<QWidget>(window.get(), name)->focusPolicy(), Qt::NoFocus) << name;
    }
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
        EXPECT_EQ(Child<QLabel>(window.get(), name)->focusPolicy(), Qt::NoFocus) << name;
    }
}

// Selecting a button clears the other one of its frame and leaves the other frames alone.
TEST_F(UserSetTest, EachFrameIsItsOwnOptionGroup) {
    struct Case {
        const char* click;
        const char* cleared;
    };
    const Case cases[] = {
        {"Option2", "Option1"}, {"Option4", "Option3"}, {"Option6", "Option5"},
        {"Option8", "Option7"}, {"Option1", "Option2"}, {"Option5", "Option6"},
    };
    ShowActive(window.get());
    for (const Case& c : cases) {
        QTest::mouseClick(option(c.click), Qt::LeftButton);
        EXPECT_TRUE(option(c.click)->isChecked()) << c.click;
        EXPECT_FALSE(option(c.cleared)->isChecked()) << c.click;
    }
    // After the clicks: login back on 1, dictionary on 4, upgrade back on 5, notebook on 8.
    for (const char* name : {"Option1", "Option4", "Option5", "Option8"}) {
        EXPECT_TRUE(option(name)->isChecked()) << name;
    }
}

TEST_F(UserSetTest, Command1ShowsOneStarPerTypedCharacterNeverThePassword) {
    struct Case {
        QString typed;
        QString shown;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("secret"), QStringLiteral("******")},
        {QStringLiteral("密码 1"), QStringLiteral("****")},
    };
    ShowActive(window.get());
    auto* passWord = Child<QLineEdit>(window.get(), "PassWord");
    for (const Case& c : cases) {
        messages.clear();
        passWord->clear();
        testing::TypeText(passWord, c.typed);
        ASSERT_EQ(passWord->text(), c.typed);
        EXPECT_EQ(passWord->displayText(), c.shown) << "the box itself masks with '*'";
        QTest::mouseClick(Child<QPushButton>(window.get(), "Command1"), Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{c.shown}) << c.typed.toStdString();
    }
    EXPECT_EQ(passWord->text(), cases[2].typed) << "nothing is cleared or stored";
}

TEST_F(UserSetTest, TheOtherButtonsDoNothing) {
    ShowActive(window.get());
    QTest::keyClicks(Child<QLineEdit>(window.get(), "PassWord"), QStringLiteral("abc"));
    for (const char* name : {"Command2", "Command3", "Command4"}) {
        QTest::mouseClick(Child<QPushButton>(window.get(), name), Qt::LeftButton);
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Child<QLineEdit>(window.get(), "PassWord")->text(), QStringLiteral("abc"));
}

TEST_F(UserSetTest, NotesAreBlueUnderlinedNinePointInAChineseFace) {
    for (const char* name : {"Label3", "Label5"}) {
        auto* note = Child<QLabel>(window.get(), name);
        EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(0, 0, 255)) << name;
        EXPECT_TRUE(note->font().underline()) << name;
        EXPECT_EQ(note->font().pointSize(), 9) << name;
        const QString face = QFontInfo(note->font()).family();
        EXPECT_TRUE(
            QStringList({"宋体", "SimSun", "Noto Serif CJK SC", "Noto Sans CJK SC"}).contains(face))
            << face.toStdString();
    }
    EXPECT_FALSE(Child<QLabel>(window.get(), "Label4")->font().underline());
}

TEST_F(UserSetTest, ActivationCutsTheCurrentOuterSizeAndResizingKeepsTheOldOutline) {
    ASSERT_TRUE(window->mask().isEmpty());
    ShowActive(window.get());
    const QSize first = window->frameGeometry().size();
    EXPECT_EQ(OutlineInFrame(window.get()),
              RoundedRectRegion(first.width(), first.height(), 20, 20));

    window->resize(window->size() + QSize(120, 80));
    QCoreApplication::processEvents();
    EXPECT_EQ(OutlineInFrame(window.get()).boundingRect(), QRect(QPoint(0, 0), first))
        << "a resize alone keeps the outline of the last activation";

    testing::ActivateElsewhere();
    ShowActive(window.get());
    const QSize second = window->frameGeometry().size();
    EXPECT_NE(second, first);
    EXPECT_EQ(OutlineInFrame(window.get()),
              RoundedRectRegion(second.width(), second.height(), 20, 20));
}

// Leaving the program announces no focus window; coming back activates the
// window again, which must not reshape it.
TEST_F(UserSetTest, ComingBackFromAnotherProgramKeepsTheOutline) {
    ShowActive(window.get());
    const QRegion shaped = OutlineInFrame(window.get());
    window->resize(window->size() + QSize(60, 30));

    emit qGuiApp->focusWindowChanged(nullptr);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(OutlineInFrame(window.get()), shaped);

    emit qGuiApp->focusWindowChanged(window->windowHandle());
    testing::ActivateElsewhere();
    ShowActive(window.get());
    EXPECT_EQ(OutlineInFrame(window.get()).boundingRect().size(), window->frameGeometry().size())
        << "focus from another window of the program reshapes";
}

}  // namespace
}  // namespace torvik::dialogs
