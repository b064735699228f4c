// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_set.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QWindow>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "note_style.h"
#include "rounded_shape.h"
#include "twips.h"

namespace torvik::dialogs {

namespace {

// Corner ellipse size in pixels, passed to ApplyRoundedShape.
constexpr int kCornerWidth = 20;
constexpr int kCornerHeight = 20;

// Each control is created as a child of parent, which owns and deletes it, and is placed from
// twips.
template <typename Control>
Control* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(ui::PxRect(left, top, width, height));
    return control;
}

QGroupBox* Frame(QWidget* parent, const char* name, const QString& text, int left, int top,
                 int width, int height) {
    auto* frame = Place<QGroupBox>(parent, name, left, top, width, height);
    frame->setTitle(text);
    // A frame takes no focus, so Tab passes straight to the controls inside it.
    frame->setFocusPolicy(Qt::NoFocus);
    return frame;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              int height) {
    auto* label = Place<QLabel>(parent, name, left, top, width, height);
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, int left, int top,
                    int width, int height) {
    auto* button = Place<QPushButton>(parent, name, left, top, width, height);
    button->setText(text);
    return button;
}

QRadioButton* Option(QWidget* parent, const char* name, const QString& text, int left, int top,
                     int width, int height) {
    auto* option = Place<QRadioButton>(parent, name, left, top, width, height);
    option->setText(text);
    return option;
}

// Two option buttons of one frame, the first one selected.
QButtonGroup* Group(QWidget* owner, QRadioButton* selected, QRadioButton* other) {
    // The group is owned by the window, not by the frame. It makes its two buttons exclusive, so
    // checking the first leaves the second unchecked.
    auto* group = new QButtonGroup(owner);
    group->addButton(selected);
    group->addButton(other);
    selected->setChecked(true);
    return group;
}

}  // namespace

UserSet::UserSet(ui::MessageBoxFn messageBox, QWidget* parent)
    : QWidget(parent),
      m_messageBox(messageBox ? std::move(messageBox) : ui::ApplicationMessageBox(this)) {
    setObjectName(QStringLiteral("UserSet"));
    setWindowTitle(QStringLiteral("用户设置"));
    // The size is in twips, turned into pixels by PxSize.
    resize(ui::PxSize(9960, 6645));

    // Both frames are built before the bottom buttons and before orderTabStops, which needs every
    // pointer set.
    buildLoginFrame();
    buildOptionFrames();

    m_command3 = Button(this, "Command3", QStringLiteral("保存设置"), 4680, 5880, 1095, 375);
    m_command4 = Button(this, "Command4", QStringLiteral("还原到默认设置"), 6120, 5880, 1575, 375);

    orderTabStops();
    m_userName->setFocus();

    // Seeds the flag for the first activation, before any focus change has been seen.
    m_focusWasInProgram = QGuiApplication::focusWindow() != nullptr;
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* focusWindow) { m_focusWasInProgram = focusWindow != nullptr; });
}

void UserSet::buildLoginFrame() {
    m_frame1 = Frame(this, "Frame1", QStringLiteral("用户登陆配置"), 120, 120, 4575, 2895);
    Label(m_frame1, "Label1", QStringLiteral("用户名："), 120, 360, 735, 255);
    m_userName = Place<QLineEdit>(m_frame1, "UserName", 1080, 360, 1455, 270);
    Label(m_frame1, "Label2", QStringLiteral("密码："), 120, 840, 615, 255);
    m_passWord = Place<QLineEdit>(m_frame1, "PassWord", 1080, 840, 1455, 270);
    m_passWord->setEchoMode(QLineEdit::Password);
    m_passWord->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'
    m_option1 =
        Option(m_frame1, "Option1", QStringLiteral("自动登陆（推荐）"), 2760, 360, 1760, 255);
    m_option2 = Option(m_frame1, "Option2", QStringLiteral("手动登陆"), 2760, 720, 1095, 375);
    m_command1 = Button(m_frame1, "Command1", QStringLiteral("保存设置"), 120, 1320, 975, 375);
    m_command2 =
        Button(m_frame1, "Command2", QStringLiteral("免费注册新用户"), 2280, 1320, 1695, 375);
    ApplyNoteStyle(Label(m_frame1, "Label3", QStringLiteral("说明："), 120, 1920, 735, 255));
    // Word wrap is set on the returned label, which the frame owns.
    Label(
        m_frame1, "Label4",
        QStringLiteral("非注册用户在字典功能上和注册用户没有任何区别，由于注册用户可直接登陆社区，"
                       "并能够参加在社区线互动获取社区积分。社区积分可用于交换更多的社区资源。"),
        720, 1920, 3735, 855)
        ->setWordWrap(true);

    // Automatic login starts checked, and it stays the group's only tab stop until manual login is
    // chosen.
    followCheckedButtonForTab(Group(this, m_option1, m_option2));
    connect(m_command1, &QPushButton::clicked, this, &UserSet::command1Click);
}

void UserSet::buildOptionFrames() {
    m_frame2 = Frame(this, "Frame2", QStringLiteral("词库设置"), 4920, 120, 4935, 615);
    m_option3 = Option(m_frame2, "Option3", QStringLiteral("网络词库优先"), 240, 240, 2175, 300);
    m_option4 = Option(m_frame2, "Option4", QStringLiteral("本地词库优先"), 2640, 240, 1455, 255);
    // Network library first starts checked; the same tab-stop rule applies to each of the groups
    // below.
    followCheckedButtonForTab(Group(this, m_option3, m_option4));

    m_frame3 = Frame(this, "Frame3", QStringLiteral("词库升级"), 4920, 840, 4935, 615);
    m_option5 = Option(m_frame3, "Option5", QStringLiteral("自动升级"), 240, 240, 1215, 255);
    m_option6 = Option(m_frame3, "Option6", QStringLiteral("手工升级"), 2640, 240, 1335, 255);
    followCheckedButtonForTab(Group(this, m_option5, m_option6));

    m_frame4 = Frame(this, "Frame4", QStringLiteral("生词本设置"), 4920, 1560, 4935, 1455);
    m_option7 = Option(m_frame4, "Option7", QStringLiteral("共享生词本"), 240, 360, 1335, 255);
    m_option8 = Option(m_frame4, "Option8", QStringLiteral("不共享"), 2640, 360, 1215, 255);
    ApplyNoteStyle(Label(m_frame4, "Label5", QStringLiteral("说明："), 120, 720, 735, 255));
    Label(m_frame4, "Label6",
          QStringLiteral("共享生词本的话您的生词将发布到网络，其他网友可学习您的生词或"), 720, 720,
          4095, 615)
        ->setWordWrap(true);
    followCheckedButtonForTab(Group(this, m_option7, m_option8));
}

// Fourteen stops are chained pairwise in thirteen calls; labels and frames are left out because
// they take no focus.
void UserSet::orderTabStops() {
    QWidget* const order[] = {m_userName, m_passWord, m_command1, m_command2, m_option1,
                              m_option2,  m_option3,  m_option4,  m_option5,  m_option6,
                              m_option7,  m_option8,  m_command3, m_command4};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// Tab stops at the selected button of a group only; the other one is reached
// with the arrow keys or the mouse.
void UserSet::followCheckedButtonForTab(QButtonGroup* group) {
    const auto update = [group] {
        for (QAbstractButton* button : group->buttons()) {
            // ClickFocus keeps the unchecked button out of the tab chain but still lets a click
            // focus it.
            button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        }
    };
    // Applied once now, then on each toggle. A switch toggles both buttons, and each call
    // recomputes the whole group.
    update();
    connect(group, &QButtonGroup::buttonToggled, this, update);
}

bool UserSet::event(QEvent* event) {
    // The first activation and every one that takes the focus from another
    // window of this program reshape; coming back from another program does
    // not. Qt delivers WindowActivate before it announces the new focus
    // window, so m_focusWasInProgram still tells where the focus came from.
    if (event->type() == QEvent::WindowActivate) {
        // For example, the first showing reshapes the window, moving here from the about window
        // reshapes it, and returning from another program, when the focus window was null, leaves
        // the mask as it is.
        if (!m_activatedBefore || m_focusWasInProgram) {
            ApplyRoundedShape(this, kCornerWidth, kCornerHeight);
        }
        // Set after the test so that only the first activation counts as the first.
        m_activatedBefore = true;
    }
    // The event still goes to QWidget so that normal activation handling runs.
    return QWidget::event(event);
}

void UserSet::command1Click() {
    // Never the password in clear: one '*' per character typed.
    const qsizetype typed = m_passWord->text().toUcs4().size();
    // Goes to the box fixed in the constructor; an empty password shows an empty message.
    m_messageBox(QString(typed, QLatin1Char('*')));
}

}  // namespace torvik::dialogs
