// SPDX-License-Identifier: GPL-3.0-or-later
#include "note_style.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QStringList>

namespace torvik::dialogs {

namespace {

void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

QFont NoteFont() {
    // Qt has no character-set field; GB2312 text needs a face with the glyphs,
    // which is what the order below guarantees.
    static const QStringList kFaces = {
        QStringLiteral("宋体"),
        QStringLiteral("SimSun"),
        QStringLiteral("Noto Serif CJK SC"),
        QStringLiteral("Noto Sans CJK SC"),
    };
    const QStringList installed = QFontDatabase::families();
    QFont font;
    for (const QString& face : kFaces) {
        if (installed.contains(face, Qt::CaseInsensitive)) {
            font.setFamily(face);
            break;
        }
    }
    font.setPointSize(9);
    font.setUnderline(true);
    return font;
}

void ApplyNoteStyle(QLabel* label) {
    label->setFont(NoteFont());
    SetTextColour(label, QColor(0, 0, 255));
}

void ApplyBlackText(QLabel* label) { SetTextColour(label, QColor(0, 0, 0)); }

}  // namespace torvik::dialogs
