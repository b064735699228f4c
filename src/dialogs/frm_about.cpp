// SPDX-License-Identifier: GPL-3.0-or-later
#include "frm_about.h"

#include <QLabel>
#include <QPushButton>

#include "app_info.h"
#include "artwork.h"
#include "line_control.h"
#include "note_style.h"
#include "twips.h"

namespace torvik::dialogs {

namespace {

// Plain text format shows every string literally, never parsed as rich text.
QLabel* Label(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(ui::PxRect(left, top, width, height));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

// The numbers go through arg with no padding: 1, 2, 3 gives "版本 1.2.3".
QString VersionLine(int major, int minor, int revision) {
    return QStringLiteral("版本 %1.%2.%3").arg(major).arg(minor).arg(revision);
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    // A tool window is Qt's only portable way to keep a window off the taskbar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The client area's own place on the screen, not centred on anything.
    setGeometry(ui::PxRect(2340, 1935, 6615, 4125));
    // Locked at the size just set, so the user cannot resize the window.
    setFixedSize(size());

    m_picIcon = Label(this, "picIcon", 240, 240, 780, 780);
    m_picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picIcon->setLineWidth(2);
    m_picIcon->setAlignment(Qt::AlignCenter);
    m_picIcon->setFocusPolicy(Qt::StrongFocus);
    // Runs after the frame is set because it adds twice frameWidth() to the picture size.
    placeIcon();

    m_lblTitle = Label(this, "lblTitle", 1050, 240, 3885, 480);
    ApplyBlackText(m_lblTitle);
    m_lblVersion = Label(this, "lblVersion", 1080, 780, 3885, 225);

    m_lblDescription = Label(this, "lblDescription", 960, 1440, 5445, 930);
    m_lblDescription->setText(QStringLiteral(
        "欢迎使用Torvik1.02版本，该版本包含机电工程专业词汇9万余条，可英汉、汉英双向"
        "查询，本词典将永久免费使用，欢迎加盟词典完善工作，共同打造属于我们机电工程师"
        "自己的免费词典！"));
    m_lblDescription->setWordWrap(true);
    ApplyBlackText(m_lblDescription);

    // The grey 1-pixel line is created first, so the white 2-pixel line created after it is
    // stacked above it.
    m_line1[1] = new LineControl(this, 90, 2445, 6600, 2445, QColor(128, 128, 128), 1);
    m_line1[1]->setObjectName(QStringLiteral("Line1_1"));
    m_line1[0] = new LineControl(this, 105, 2460, 6600, 2460, QColor(255, 255, 255), 2);
    m_line1[0]->setObjectName(QStringLiteral("Line1_0"));

    m_lblDisclaimer = Label(this, "lblDisclaimer", 255, 2625, 3630, 345);
    m_lblDisclaimer->setText(QStringLiteral("专业的英语，让您站的更高，看的更远……"));
    ApplyBlackText(m_lblDisclaimer);

    m_label1 = Label(this, "Label1", 2160, 3240, 1575, 375);
    m_label1->setText(ui::kCopyright);

    m_cmdOK = new QPushButton(QStringLiteral("确定"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(ui::PxRect(5040, 3480, 1500, 345));
    // Enter presses the default button; Esc rejects, which closes the same way.
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // The contact line is only text: no link, no handler.
    m_label2 = Label(this, "Label2", 2160, 3720, 1455, 255);
    m_label2->setText(ui::kContact);
    m_label2->setTextInteractionFlags(Qt::NoTextInteraction);
    ApplyNoteStyle(m_label2);

    // Besides the button, only the icon box takes tab focus, so Tab moves between these two.
    QWidget::setTabOrder(m_cmdOK, m_picIcon);
    m_cmdOK->setFocus();

    // Called last because it writes into the title and version labels created above.
    formLoad();
}

void frmAbout::placeIcon() {
    const QIcon icon = ui::ApplicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    if (icon.isNull() || sizes.isEmpty()) {
        return;  // Keep the laid-out box until there is a picture to size it by.
    }
    // Picks the largest size by area; a tie keeps the earlier size because the test is strict.
    // Sizes 16x16, 32x32 and 48x48 give 48x48.
    QSize largest = sizes.front();
    for (const QSize& size : sizes) {
        if (size.width() * size.height() > largest.width() * largest.height()) {
            largest = size;
        }
    }
    m_picIcon->setPixmap(icon.pixmap(largest));
    const int border = 2 * m_picIcon->frameWidth();
    // With the 2-pixel panel frame, a 48x48 picture gives a 52x52 label.
    m_picIcon->resize(largest + QSize(border, border));
}

void frmAbout::formLoad() {
    // The window title and the caption both come from kApplicationTitle; the window title adds the
    // "关于 " prefix.
    setWindowTitle(QStringLiteral("关于 ") + ui::kApplicationTitle);
    m_lblVersion->setText(
        VersionLine(ui::VersionMajor(), ui::VersionMinor(), ui::VersionRevision()));
    m_lblTitle->setText(ui::kApplicationTitle);
}

}  // namespace torvik::dialogs
