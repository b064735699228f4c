// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "message_box.h"
#include "userdata/word_book.h"

class QPushButton;
class QTableWidget;

namespace torvik::ui {

/// Asks where an export goes: `caption`, a suggested file name; an empty
/// answer cancels.
using ExportFileChooser = std::function<QString(const QString& caption, const QString& fileName)>;

/// What the word book window works on: the book, kept by the main window,
/// which saves it after each change (`changed`), and what a double-click on
/// an entry does (`lookUp`).
struct WordBookAccess {
    WordBook* book = nullptr;
    std::function<void()> changed = [] {};
    std::function<void(const QString& term)> lookUp = [](const QString&) {};
    MessageBoxFn messageBox;
    ExportFileChooser chooseExportFile;
};

/// The small word book window (生词本): the entries as a table (term,
/// translations, date added), removed by Delete or "删除" without a question
/// and put back by Ctrl+Z or "撤销" while the window stays open, exported as
/// TSV or CSV. Controls carry their names as object names.
class WordBookWindow : public QWidget {
    Q_OBJECT

  public:
    explicit WordBookWindow(WordBookAccess access, QWidget* parent = nullptr);

    /// Shows the book's entries as they are now, the newest in view.
    void refresh();

  public slots:
    void removeSelected();
    void undoRemoval();
    void exportTsv();
    void exportCsv();

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void exportAs(const QString& caption, const QString& fileName, const std::string& bytes);

    WordBookAccess m_access;
    QTableWidget* m_table = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_undo = nullptr;
    /// Removed entries with the place each had, the last removed last.
    std::vector<std::pair<std::size_t, WordBookEntry>> m_removed;
};

}  // namespace torvik::ui
