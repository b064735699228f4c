// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace torvik::dialogs {

class LineControl;

/// "版本 " and major.minor.revision, each number in decimal without leading zeros.
QString VersionLine(int major, int minor, int revision);

/// The about window: icon, title, version, description, motto, copyright and
/// contact, and one button that closes it. Controls carry their names as
/// object names.
class frmAbout : public QDialog {
    Q_OBJECT

  public:
    explicit frmAbout(QWidget* parent = nullptr);

  private:
    void formLoad();
    void placeIcon();

    QLabel* m_picIcon = nullptr;
    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblVersion = nullptr;
    QLabel* m_lblDescription = nullptr;
    QLabel* m_lblDisclaimer = nullptr;
    QLabel* m_label1 = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QLabel* m_label2 = nullptr;
    LineControl* m_line1[2] = {nullptr, nullptr};
};

}  // namespace torvik::dialogs
