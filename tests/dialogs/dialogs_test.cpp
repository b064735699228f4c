// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "frm_about.h"
#include "user_set.h"
#include "window_test_support.h"

namespace torvik::dialogs {
namespace {

using testing::Child;
using testing::FlushDeletes;

// All dialog tests share the window test fixture.
class DialogsTest : public testing::WindowTest {};

TEST_F(DialogsTest, SettingsWindowIsOpenedOnceAndBroughtToTheFront) {
    QStringList messages;
    // The window gets no owner and is not modal, and each message it produces reaches the callback
    // given here.
    QPointer<UserSet> first = ShowUserSet([&](const QString& text) { messages << text; });
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_FALSE(first->parentWidget()) << "no owner";
    EXPECT_FALSE(first->isModal());
    QTest::keyClicks(Child<QLineEdit>(first, "UserName"), QStringLiteral("zhang"));

    // Another window is made active first, so bringing the box to the front can be observed. The
    // resize checks that the outline is fitted to the new frame when the box becomes active again.
    testing::ActivateElsewhere();
    first->resize(first->size() + QSize(40, 40));
    // A second call returns the window already open and does not use its new callback. The message
    // below still reaches the first callback.
    UserSet* again = ShowUserSet([](const QString&) { FAIL() << "the first box stays"; });
    EXPECT_EQ(again, first.data());
    ASSERT_TRUE(QTest::qWaitForWindowActive(first)) << "brought to the front";
    EXPECT_EQ(testing::OutlineInFrame(first).boundingRect().size(), first->frameGeometry().size())
        << "its shape is applied again as it becomes active";
    EXPECT_EQ(Child<QLineEdit>(first, "UserName")->text(), QStringLiteral("zhang"));

    QTest::keyClicks(Child<QLineEdit>(first, "PassWord"), QStringLiteral("pw"));
    // With a user name and password typed, pressing Command1 sends the message "**".
    QTest::mouseClick(Child<QPushButton>(first, "Command1"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("**")});
}

TEST_F(DialogsTest, ClosingTheSettingsWindowDiscardsEverythingTypedOrChosen) {
    QPointer<UserSet> first = ShowUserSet([](const QString&) {});
    QTest::keyClicks(Child<QLineEdit>(first, "UserName"), QStringLiteral("zhang"));
    QTest::keyClicks(Child<QLineEdit>(first, "PassWord"), QStringLiteral("pw"));
    Child<QRadioButton>(first, "Option2")->click();
    Child<QRadioButton>(first, "Option6")->click();
    // Closing schedules deletion, and FlushDeletes runs it, so the guarded pointer becomes null.
    first->close();
    FlushDeletes();
    ASSERT_FALSE(first) << "closing destroys the window";

    UserSet* second = ShowUserSet([](const QString&) {});
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    // The new window starts blank: empty fields, Option1 and Option5 checked, focus in UserName.
    EXPECT_TRUE(Child<QLineEdit>(second, "UserName")->text().isEmpty());
    EXPECT_TRUE(Child<QLineEdit>(second, "PassWord")->text().isEmpty());
    EXPECT_TRUE(Child<QRadioButton>(second, "Option1")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(second, "Option5")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(second, "UserName"));
}

TEST_F(DialogsTest, ReopeningTheClosedSettingsWindowBeforeItIsDeletedMakesANewOne) {
    QPointer<UserSet> first = ShowUserSet([](const QString&) {});
    // A window that is closed but not yet deleted is not reused; a new one is made and shown.
    first->close();
    UserSet* second = ShowUserSet([](const QString&) {});
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(second->isVisible());
    FlushDeletes();
    EXPECT_FALSE(first);
    // Called without a callback, ShowUserSet returns the window already open.
    EXPECT_EQ(ShowUserSet(), second);
}

TEST_F(DialogsTest, AboutWindowIsBroughtToTheFrontWithoutLoadingAgain) {
    QPointer<frmAbout> first = ShowAbout();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_FALSE(first->parentWidget()) << "no owner";
    EXPECT_FALSE(first->isModal());
    // Load would put the caption and version back; an open window keeps what it shows.
    first->setWindowTitle(QStringLiteral("marked"));
    Child<QLabel>(first, "lblVersion")->setText(QStringLiteral("marked"));

    testing::ActivateElsewhere();
    // The second call returns the open window without running Load again, so both marks survive.
    EXPECT_EQ(ShowAbout(), first.data());
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("marked"));
    EXPECT_EQ(Child<QLabel>(first, "lblVersion")->text(), QStringLiteral("marked"));
}

TEST_F(DialogsTest, ReopeningTheAboutWindowRunsLoadAnew) {
    QPointer<frmAbout> first = ShowAbout();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    first->setWindowTitle(QStringLiteral("marked"));
    // Escape closes the window, and it is destroyed once deferred deletions run.
    QTest::keyClick(first, Qt::Key_Escape);
    FlushDeletes();
    ASSERT_FALSE(first);

    frmAbout* second = ShowAbout();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    // The new window ran Load: its caption and version label are set afresh and focus starts on
    // cmdOK.
    EXPECT_EQ(second->windowTitle(), QStringLiteral("关于 Torvik"));
    EXPECT_EQ(Child<QLabel>(second, "lblVersion")->text(), QStringLiteral("版本 1.1.0"));
    EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(second, "cmdOK"));
}

}  // namespace
}  // namespace torvik::dialogs
