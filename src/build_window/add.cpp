/*
 * A developer build window. Command1 and Command4 import the word list named in Text2 into the
 * database from a fixed connection string, masked or plain, and append the import's last line and
 * entry to a log that Text1 shows. Command5 converts a fixed word list file. Command2 and Command3
 * mask and unmask the sample in Text3 by ShiftAmount, and Command6 shows a fixed test line. Every
 * message goes through showMessage. Text1's modified flag decides whether the next import appends
 * to the stored log or to the developer's edit of it.
 */
#include "add.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "artwork.h"
#include "codepage/masking.h"
#include "connection_string.h"
#include "drive_path.h"
#include "twips.h"
#include "wordlist/conversion.h"

namespace torvik::ui {

namespace {

QString FromUtf16(const std::u16string& text) { return QString::fromStdU16String(text); }

// Line-edit text goes out as UTF-8 and through the drive mapping, so off Windows the default
// "d:\dict\new23.txt" names <drives folder>/d/dict/new23.txt.
std::string PathOf(const QString& text) { return ResolveDrivePath(text.toStdString()); }

// What Text1 shows for a log text: QPlainTextEdit keeps paragraphs, not CR LF.
QString Displayed(QString log) { return log.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

const QString add::kTestLine = QStringLiteral("<line><term t1=\"T\" t2=\"\" t3=\"\" uri=\"\"");

// The message box may be empty here; showMessage checks it on every call rather than choosing a
// fallback once.
add::add(MessageBoxFn messageBox, QWidget* parent)
    : QWidget(parent), m_messageBox(std::move(messageBox)) {
    setWindowTitle(QStringLiteral("Form2"));
    setWindowIcon(BuildWindowIcon());
    resize(PxSize(8880, 7560));
    createControls();
    // Runs after createControls because it reads the control pointers that createControls fills.
    arrangeTabOrder();
}

void add::createControls() {
    const auto button = [this](const char* name, const QString& caption, int left, int top,
                               int width, int height) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(PxRect(left, top, width, height));
        return b;
    };
    m_command6 = button("Command6", QStringLiteral("Test"), 720, 480, 1335, 375);
    m_command5 = button("Command5", QStringLiteral("制作字典"), 3000, 240, 1455, 375);
    m_command4 = button("Command4", QStringLiteral("明文添加"), 6000, 960, 1695, 495);
    m_command1 = button("Command1", QStringLiteral("Command1"), 3600, 1440, 1335, 375);

    m_text2 = new QLineEdit(QString::fromLatin1(kDefaultWordList), this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setGeometry(PxRect(1200, 1440, 2175, 270));

    m_command2 = button("Command2", QStringLiteral("Command2"), 5280, 2160, 1095, 375);
    m_command3 = button("Command3", QStringLiteral("Command3"), 7080, 2160, 1095, 375);

    m_label1 = new QLabel(QStringLiteral("0"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(PxRect(840, 2880, 855, 255));
    m_label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_text3 = new QLineEdit(QStringLiteral("吃饭"), this);
    m_text3->setObjectName(QStringLiteral("Text3"));
    m_text3->setGeometry(PxRect(3720, 2880, 4575, 375));

    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(PxRect(240, 4080, 8295, 3135));
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    connect(m_command1, &QPushButton::clicked, this, &add::command1Click);
    connect(m_command2, &QPushButton::clicked, this, &add::command2Click);
    connect(m_command3, &QPushButton::clicked, this, &add::command3Click);
    connect(m_command4, &QPushButton::clicked, this, &add::command4Click);
    connect(m_command5, &QPushButton::clicked, this, &add::command5Click);
    connect(m_command6, &QPushButton::clicked, this, &add::command6Click);
}

void add::arrangeTabOrder() {
    // Label1 (tab index 1) takes no focus; the rest follow their tab indices.
    QWidget* const order[] = {m_command1, m_text1,    m_text2,    m_text3,   m_command2,
                              m_command3, m_command4, m_command5, m_command6};
    // Chains neighbours pairwise: nine widgets give eight calls, from (Command1, Text1) to
    // (Command5, Command6).
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

QString add::importLog() const {
    // The edit's text has plain line ends while m_log keeps CRLF, so once the developer edits the
    // log, its CRLF line ends are gone from the next append on.
    return m_text1->document()->isModified() ? m_text1->toPlainText() : m_log;
}

void add::showMessage(const QString& text) {
    if (m_messageBox) {
        m_messageBox(text);
    } else {
        ApplicationMessageBox(this)(text);
    }
}

void add::importWordList(const char* connectionString, ImportKind kind) {
    auto database = DataSourceOf(connectionString);
    // A bad connection string stops before any import, leaving m_log and Text1 as they were.
    if (!database) {
        showMessage(QString::fromStdString(database.error().message));
        return;
    }
    // kDictionaryDatabase yields "d:\dict.mdb", which resolves like the word list path to <drives
    // folder>/d/dict.mdb.
    auto summary = ImportWordList(PathOf(m_text2->text()), ResolveDrivePath(*database), kind);
    if (!summary) {
        showMessage(QString::fromStdString(summary.error().message));
        return;
    }
    // No separator goes before the new lines: an empty log plus last line L, English E and Chinese
    // C becomes "L\r\nE\r\nC", and a later import's text starts right after C.
    m_log = importLog() + FromUtf16(summary->lastLine) + QStringLiteral("\r\n") +
            FromUtf16(summary->lastEntry.english) + QStringLiteral("\r\n") +
            FromUtf16(summary->lastEntry.chinese);
    m_text1->setPlainText(Displayed(m_log));
    // Cleared after setPlainText so that importLog returns m_log until the developer types into
    // Text1 again.
    m_text1->document()->setModified(false);
}

void add::command1Click() { importWordList(kDictionaryDatabase, ImportKind::Masked); }

void add::command4Click() { importWordList(kWebDatabase, ImportKind::Plain); }

void add::command5Click() {
    auto summary =
        ConvertWordList(ResolveDrivePath(kConversionInput), ResolveDrivePath(kConversionOutput));
    if (!summary) {
        showMessage(QString::fromStdString(summary.error().message));
        return;
    }
    showMessage(QStringLiteral("ok"));
}

void add::command2Click() {
    // Text3 is replaced by the result, so pressing again works on the already masked text.
    m_text3->setText(FromUtf16(MaskText(m_text3->text().toStdU16String(), ShiftAmount)));
}

void add::command3Click() {
    m_text3->setText(FromUtf16(UnmaskText(m_text3->text().toStdU16String(), ShiftAmount)));
}

void add::command6Click() { showMessage(kTestLine); }

}  // namespace torvik::ui
