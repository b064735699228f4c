// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

class QLabel;

namespace torvik::dialogs {

/// 宋体 9 pt underlined; where 宋体 is not installed, the first installed
/// Chinese Song or Hei face stands in so the note still renders its glyphs.
QFont NoteFont();

/// The look of the notes and the contact line: pure blue text in NoteFont().
void ApplyNoteStyle(QLabel* label);

/// Black text, for labels that must stay black whatever the desktop's colours.
void ApplyBlackText(QLabel* label);

}  // namespace torvik::dialogs
