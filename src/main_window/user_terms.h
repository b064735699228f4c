// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <utility>
#include <string>

#include "message_box.h"
#include "userdata/history.h"
#include "userdata/word_book.h"
#include "batch_window.h"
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
        /// Asks for a pair for the user's glossary, prefilled; nullopt when
        /// cancelled. A small dialog when left empty.
        std::function<std::optional<std::pair<QString, QString>>(const QString& english,
                                                                 const QString& chinese)>
            askTerm;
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
    BatchWindow* batchWindow() const { return m_batch; }

    /// The user's own glossary compiled for the next lookup (see
    /// UserGlossary::Prepare); empty for none. A glossary that cannot be
    /// compiled is said once per fault, and the one compiled before is read.
    std::string userDictionary();

  public slots:
    void addCurrentTerm();
    void openWordBook();
    void clearHistory();
    void lookUpSelection();
    /// Ctrl+N: adds a pair to the user's glossary, prefilled from the keyword box.
    void addUserTerm();
    /// Ctrl+T: the batch window.
    void openBatch();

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
    QAction* m_addUserTerm = nullptr;
    QAction* m_openBatch = nullptr;
    QPointer<WordBookWindow> m_window;
    QPointer<BatchWindow> m_batch;
    std::string m_glossaryFault;  // the last one said
};

}  // namespace torvik::ui
