#pragma once

#include <QString>
#include <QWidget>

#include "message_box.h"
#include "wordlist/word_list.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace torvik::ui {

/// The developer's build window: imports a word list into the masked
/// dictionary or the plain web database, converts a word list into the
/// numbered text, and tries the masking out on a sample text.
class add : public QWidget {
    Q_OBJECT

  public:
    /// Fixed developer paths, resolved through ResolveDrivePath.
    static constexpr const char* kDictionaryDatabase =
        "provider=Microsoft.Jet.oledb.4.0;data source=d:\\dict.mdb";
    static constexpr const char* kWebDatabase =
        "provider=Microsoft.Jet.oledb.4.0;data source=f:\\webdb.mdb";
    static constexpr const char* kConversionInput = "d:\\dict\\a.txt";
    static constexpr const char* kConversionOutput = "d:\\dict\\a.csv";
    static constexpr const char* kDefaultWordList = "d:\\dict\\new23.txt";

    /// The line Command6 shows: 37 characters, no closing bracket.
    static const QString kTestLine;

    /// `messageBox` shows every message; the application's own box when empty.
    explicit add(MessageBoxFn messageBox = {}, QWidget* parent = nullptr);

    /// The import log exactly as the imports wrote it, CRLF line ends included.
    /// Text1 shows it (with plain line breaks); when the developer has edited
    /// Text1 since, its current text is the log.
    QString importLog() const;

  public slots:
    void command1Click();
    void command2Click();
    void command3Click();
    void command4Click();
    void command5Click();
    void command6Click();

  private:
    void createControls();
    void arrangeTabOrder();
    void importWordList(const char* connectionString, ImportKind kind);
    void showMessage(const QString& text);

    MessageBoxFn m_messageBox;
    QString m_log;

    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QPushButton* m_command3 = nullptr;
    QPushButton* m_command4 = nullptr;
    QPushButton* m_command5 = nullptr;
    QPushButton* m_command6 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QLineEdit* m_text3 = nullptr;
    QPlainTextEdit* m_text1 = nullptr;
    QLabel* m_label1 = nullptr;
};

}  // namespace torvik::ui
