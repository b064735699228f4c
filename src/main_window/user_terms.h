// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "message_box.h"
#include "userdata/history.h"
#include "userdata/word_book.h"
#include "word_book_window.h"

class QAction;
class QCompleter;
class QLineEdit;
class QMenu;
class QStringListModel;

namespace torvik::ui {

/// What the main window keeps of a user's terms: the history of its lookups
/// (Down or Alt+Down in the keyword box lists it, newest first) and the word
/// book (Ctrl+D adds the keyword box's term, Ctrl+B shows the book). Both are
/// saved whole after each change in the user's data folder; when that folder
/// cannot be written, one message names it and both live on for the session.
/// Its actions join the keyword box's and the page's context menus.
class UserTerms : public QObject {
    Q_OBJECT

  public:
    struct Services {
        /// The user's data folder, with its trailing '/'; empty: nothing is
        /// read or saved.
        std::string dataFolder;
        /// The application folder, for the lookup that gives Ctrl+D its translations.
        std::string appFolder;
        MessageBoxFn messageBox;
        ExportFileChooser chooseExportFile;
        /// Runs a lookup in the window, as Enter does.
        std::function<void(const QString& term)> lookUp;
        /// The text selected in the page.
        std::function<QString()> pageSelection;
    };

    UserTerms(Services services, QWidget* window, QLineEdit* keyWord);

    /// A lookup of `typed` ran: it goes first in the history.
    void lookedUp(const QString& typed);
    /// Opens the recent terms under the keyword box, the newest chosen.
    void showRecent();
    /// The keyword box's own context menu with this one's items below.
    void showKeyWordMenu(const QPoint& globalPos);
    /// Offers the page's items in `view`'s context menu (its actions).
    void offerIn(QWidget* view);

    const History& history() const { return m_history; }
    const WordBook& wordBook() const { return m_wordBook; }
    QCompleter* recentTerms() const { return m_recent; }
    WordBookWindow* wordBookWindow() const { return m_window; }

  public slots:
    void addCurrentTerm();
    void openWordBook();
    void clearHistory();
    void lookUpSelection();

  private:
    void load();
    void saveHistory();
    void saveWordBook();
    /// Saves `bytes`' owner with `save`, saying a failure once per session.
    void save(bool& writable, const std::function<Expected<void>(const std::string&)>& save,
              const std::string& path);
    void say(const std::string& text);

    Services m_services;
    QWidget* m_windowWidget;
    QLineEdit* m_keyWord;
    History m_history;
    WordBook m_wordBook;
    /// False when the file was there but unreadable: it is then left alone.
    bool m_historyWritable = true;
    bool m_wordBookWritable = true;
    bool m_saidSaveFailure = false;

    QCompleter* m_recent = nullptr;
    QStringListModel* m_recentModel = nullptr;
    QAction* m_lookUpSelection = nullptr;
    QAction* m_addToWordBook = nullptr;
    QAction* m_openWordBook = nullptr;
    QAction* m_clearHistory = nullptr;
    QPointer<WordBookWindow> m_window;
};

}  // namespace torvik::ui
