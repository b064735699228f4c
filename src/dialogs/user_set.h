// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "message_box.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace torvik::dialogs {

/// The user settings window: four frames of login, dictionary, upgrade and
/// notebook options. It is a form only; nothing chosen here is stored or read.
/// Controls carry their names as object names.
class UserSet : public QWidget {
    Q_OBJECT

  public:
    /// `messageBox` shows Command1's message; left empty, the application's
    /// own box over this window is used.
    explicit UserSet(ui::MessageBoxFn messageBox = {}, QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;

  private slots:
    void command1Click();

  private:
    void buildLoginFrame();
    void buildOptionFrames();
    void orderTabStops();
    void followCheckedButtonForTab(QButtonGroup* group);

    ui::MessageBoxFn m_messageBox;
    bool m_activatedBefore = false;
    // Whether a window of this program held the focus before the activation
    // being delivered; see event().
    bool m_focusWasInProgram = false;

    QGroupBox* m_frame1 = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_passWord = nullptr;
    QRadioButton* m_option1 = nullptr;
    QRadioButton* m_option2 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;

    QGroupBox* m_frame2 = nullptr;
    QRadioButton* m_option3 = nullptr;
    QRadioButton* m_option4 = nullptr;
    QGroupBox* m_frame3 = nullptr;
    QRadioButton* m_option5 = nullptr;
    QRadioButton* m_option6 = nullptr;
    QGroupBox* m_frame4 = nullptr;
    QRadioButton* m_option7 = nullptr;
    QRadioButton* m_option8 = nullptr;

    QPushButton* m_command3 = nullptr;
    QPushButton* m_command4 = nullptr;
};

}  // namespace torvik::dialogs
