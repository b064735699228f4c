// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace torvik::ui {
namespace {

// wl-paste answers at once unless the other program holding the text hangs.
constexpr int kPasteWaitMs = 3000;

Expected<QString> ReadWithWlPaste(DesktopText which, const QProcessEnvironment& environment) {
    const QString program = QStandardPaths::findExecutable(
        QStringLiteral("wl-paste"), environment.value(QStringLiteral("PATH")).split(u':'));
    if (program.isEmpty())
        return Error{
            "在 Wayland 桌面上读取选中文字或剪贴板需要 wl-clipboard 软件包中的 wl-paste，"
            "但没有找到它；请先安装（Debian/Ubuntu：sudo apt install wl-clipboard）"};
    QStringList arguments{QStringLiteral("--no-newline"), QStringLiteral("--type"),
                          QStringLiteral("text")};
    if (which == DesktopText::Selection) arguments.prepend(QStringLiteral("--primary"));
    QProcess paste;
    paste.setProcessEnvironment(environment);
    paste.start(program, arguments, QIODevice::ReadOnly);
    if (!paste.waitForFinished(kPasteWaitMs)) {
        paste.kill();
        paste.waitForFinished();
        return Error{"wl-paste 没有在 3 秒内给出文字：" + program.toStdString()};
    }
    // With nothing selected wl-paste says so on standard error and exits 1:
    // that is an empty text, not a failure.
    if (paste.exitStatus() != QProcess::NormalExit)
        return Error{"wl-paste 异常退出：" + program.toStdString()};
    return QString::fromUtf8(paste.readAllStandardOutput());
}

}  // namespace

Expected<QString> ReadDesktopText(DesktopText which, const QProcessEnvironment& environment) {
    if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return ReadWithWlPaste(which, environment);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (which == DesktopText::Clipboard) return clipboard->text(QClipboard::Clipboard);
    if (!clipboard->supportsSelection())
        return Error{"此桌面（" + QGuiApplication::platformName().toStdString() +
                     "）没有“选中文字”（主选区）可读；请用 torvik --clipboard 查询剪贴板"};
    return clipboard->text(QClipboard::Selection);
}

QString TermFromSelectedText(const QString& text) { return text.simplified(); }

}  // namespace torvik::ui
