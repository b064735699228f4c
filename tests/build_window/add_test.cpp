#include "add.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "codepage/cp936.h"
#include "codepage/masking.h"
#include "drive_path.h"
#include "store/store.h"
#include "test_support.h"

namespace torvik::ui {
namespace {

using test::ReadFile;
using test::ReadRows;
using test::TempDir;
using test::WriteCp936;

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

/// The window over a drives folder of its own, with every message recorded.
class AddWindow : public ::testing::Test {
  protected:
    AddWindow() : window([this](const QString& text) { messages.push_back(text); }) {
        qputenv("TORVIK_DRIVES", QByteArray::fromStdString(drives.path()));
    }
    ~AddWindow() override { qunsetenv("TORVIK_DRIVES"); }

    template <class T>
    T* control(const char* name) {
        auto* widget = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char* name) { control<QPushButton>(name)->click(); }
    std::string drive(std::string_view rest) { return drives.file(rest); }
    void createDatabase(const std::string& path, std::string_view table) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        auto created = Connection::Create(path, table);
        ASSERT_TRUE(created) << created.error().message;
    }
    QString log() { return window.importLog(); }

    TempDir drives;
    std::vector<QString> messages;
    add window;
};

TEST_F(AddWindow, StartsWithItsControlsInPlace) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Form2"));
    EXPECT_EQ(window.size(), QSize(592, 504));
    const QList<QSize> iconSizes = window.windowIcon().availableSizes();
    for (int side : {16, 32, 48}) EXPECT_TRUE(iconSizes.contains(QSize(side, side))) << side;

    struct Control {
        const char* name;
        const char* kind;
        QString text;
        QRect rect;  // in pixels: twips / 15
    };
    const Control controls[] = {
        {"Command6", "QPushButton", "Test", {48, 32, 89, 25}},
        {"Command5", "QPushButton", "制作字典", {200, 16, 97, 25}},
        {"Command4", "QPushButton", "明文添加", {400, 64, 113, 33}},
        {"Command1", "QPushButton", "Command1", {240, 96, 89, 25}},
        {"Text2", "QLineEdit", "d:\\dict\\new23.txt", {80, 96, 145, 18}},
        {"Command2", "QPushButton", "Command2", {352, 144, 73, 25}},
        {"Command3", "QPushButton", "Command3", {472, 144, 73, 25}},
        {"Label1", "QLabel", "0", {56, 192, 57, 17}},
        {"Text3", "QLineEdit", "吃饭", {248, 192, 305, 25}},
        {"Text1", "QPlainTextEdit", "", {16, 272, 553, 209}},
    };
    for (const auto& c : controls) {
        auto* widget = control<QWidget>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.kind) << c.name;
        EXPECT_EQ(widget->geometry(), c.rect) << c.name;
        QString text;
        if (auto* b = qobject_cast<QPushButton*>(widget)) text = b->text();
        if (auto* e = qobject_cast<QLineEdit*>(widget)) text = e->text();
        if (auto* l = qobject_cast<QLabel*>(widget)) text = l->text();
        if (auto* p = qobject_cast<QPlainTextEdit*>(widget)) text = p->toPlainText();
        EXPECT_EQ(text, c.text) << c.name;
    }
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Tab order by tab index; Label1 takes no focus.
    const QStringList order = {"Command1", "Text1",    "Text2",    "Text3",   "Command2",
                               "Command3", "Command4", "Command5", "Command6"};
    QStringList chain;
    QWidget* widget = control<QWidget>("Command1");
    do {
        if (order.contains(widget->objectName()) && !chain.contains(widget->objectName())) {
            chain << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != control<QWidget>("Command1"));
    EXPECT_EQ(chain, order);
    EXPECT_EQ(control<QLabel>("Label1")->focusPolicy(), Qt::NoFocus);
}

TEST_F(AddWindow, MaskedImportStoresTrimmedMaskedRowsAndLogsTheLastLine) {
    createDatabase(drive("d/dict.mdb"), "main");
    WriteCp936(drive("d/dict/new23.txt"),
               u"  ball bearing  &&  滚珠轴承  \r\n\r\ngear&&齿轮&&third part\r\n");
    click("Command1");
    ASSERT_TRUE(messages.empty()) << messages.front().toStdString();

    const auto rows = ReadRows(drive("d/dict.mdb"), "main");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, MaskText(u"ball bearing", ShiftAmount));
    EXPECT_EQ(rows[0].second, MaskText(u"滚珠轴承", ShiftAmount));
    EXPECT_EQ(rows[1].first, MaskText(u"gear", ShiftAmount));
    EXPECT_EQ(rows[1].second, MaskText(u"齿轮", ShiftAmount));
    EXPECT_EQ(log(), QStringLiteral("gear&&齿轮&&third part\r\ngear\r\n齿轮"));
    EXPECT_EQ(control<QPlainTextEdit>("Text1")->toPlainText(),
              QStringLiteral("gear&&齿轮&&third part\ngear\n齿轮"));

    // A second import appends its last line right behind the Chinese part.
    WriteCp936(drives.file("second.txt"), u"  motor &&  电机 \r\n");
    control<QLineEdit>("Text2")->setText(QString::fromStdString(drives.file("second.txt")));
    click("Command1");
    EXPECT_EQ(
        log(),
        QStringLiteral("gear&&齿轮&&third part\r\ngear\r\n齿轮  motor &&  电机 \r\nmotor\r\n电机"));
    EXPECT_EQ(ReadRows(drive("d/dict.mdb"), "main").size(), 3u);
}

TEST_F(AddWindow, PlainImportStoresUnmaskedRowsInTheWebDatabase) {
    createDatabase(drive("f/webdb.mdb"), "dict");
    WriteCp936(drive("d/dict/new23.txt"), u" 电阻 resistor &&  电阻  ");
    click("Command4");
    ASSERT_TRUE(messages.empty()) << messages.front().toStdString();
    const auto rows = ReadRows(drive("f/webdb.mdb"), "dict");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], std::make_pair(std::u16string(u"电阻 resistor"), std::u16string(u"电阻")));
    EXPECT_EQ(log(), QStringLiteral(" 电阻 resistor &&  电阻  \r\n电阻 resistor\r\n电阻"));
}

TEST_F(AddWindow, ImportLogStartsFromWhatTheDeveloperTyped) {
    createDatabase(drive("d/dict.mdb"), "main");
    WriteCp936(drive("d/dict/new23.txt"), u"shaft&&轴\r\n");
    control<QPlainTextEdit>("Text1")->setPlainText(QStringLiteral("note\nhere:"));
    control<QPlainTextEdit>("Text1")->document()->setModified(true);
    click("Command1");
    EXPECT_EQ(log(), QStringLiteral("note\nhere:shaft&&轴\r\nshaft\r\n轴"));
}

TEST_F(AddWindow, FailedImportsStoreNothingLeaveTheLogAndKeepTheWindowUsable) {
    createDatabase(drive("d/dict.mdb"), "main");
    WriteCp936(drive("d/dict/new23.txt"), u"first&&一\r\n");
    click("Command1");
    ASSERT_TRUE(messages.empty());
    const QString logBefore = log();

    WriteCp936(drives.file("bad.txt"), u"one&&一\r\ntwo&&二\r\nthree without separator\r\n");
    WriteCp936(drives.file("empty.txt"), u"\r\n   \r\n");
    struct Case {
        const char* name;
        const char* button;
        std::string wordList;
        std::vector<std::string> named;  // what the message must name
    };
    const Case cases[] = {
        {"line without &&", "Command1", drives.file("bad.txt"), {"bad.txt", "3"}},
        {"empty word list", "Command1", drives.file("empty.txt"), {"empty.txt"}},
        {"missing word list", "Command1", drives.file("missing.txt"), {"missing.txt"}},
        {"missing web database", "Command4", drives.file("bad.txt"), {"webdb.mdb"}},
    };
    for (const auto& c : cases) {
        messages.clear();
        control<QLineEdit>("Text2")->setText(QString::fromStdString(c.wordList));
        click(c.button);
        ASSERT_EQ(messages.size(), 1u) << c.name;
        for (const auto& name : c.named) {
            EXPECT_TRUE(messages[0].contains(QString::fromStdString(name)))
                << c.name << ": " << messages[0].toStdString();
        }
        EXPECT_EQ(ReadRows(drive("d/dict.mdb"), "main").size(), 1u) << c.name;
        EXPECT_EQ(log(), logBefore) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(drive("f/webdb.mdb")));

    // Still usable: a good list goes in after all that.
    messages.clear();
    control<QLineEdit>("Text2")->setText(QStringLiteral("d:\\dict\\new23.txt"));
    click("Command1");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ReadRows(drive("d/dict.mdb"), "main").size(), 2u);
}

TEST_F(AddWindow, MissingDictionaryDatabaseIsNamedAndNotCreated) {
    WriteCp936(drive("d/dict/new23.txt"), u"first&&一\r\n");
    click("Command1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("dict.mdb"))) << messages[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(drive("d/dict.mdb")));
    EXPECT_EQ(log(), QString());
}

TEST_F(AddWindow, ConversionWritesTheNumberedTextThenSaysOk) {
    WriteCp936(drive("d/dict/a.txt"), u"bearing&&轴承\r\n轴&&shaft\r\n");
    click("Command5");
    ASSERT_EQ(messages, std::vector<QString>{QStringLiteral("ok")});
    auto text = cp936::Decode(ReadFile(drive("d/dict/a.csv")));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              u"20\t\r\nbearing\t\r\nB\t\t\t\r\nbearing\t\r\n\t\t\t\r\n(114) 轴承\r\n"
              u"21\t\r\n轴\t\r\n轴\t\t\t\r\n轴\t\r\n\t\t\t\r\n(114) shaft\r\n");
}

TEST_F(AddWindow, ConversionWithoutInputSaysSoAndWritesNothing) {
    std::filesystem::create_directories(drive("d/dict"));
    click("Command5");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("a.txt"))) << messages[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(drive("d/dict/a.csv")));
}

TEST_F(AddWindow, MaskingTestRoundTripsInPlace) {
    auto* text3 = control<QLineEdit>("Text3");
    click("Command2");
    EXPECT_EQ(text3->text(), Q(MaskText(u"吃饭", ShiftAmount)));
    EXPECT_NE(text3->text(), QStringLiteral("吃饭"));
    click("Command3");
    EXPECT_EQ(text3->text(), QStringLiteral("吃饭"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(AddWindow, TestLineIsTheSame37CharactersEveryTime) {
    const QString expected = QStringLiteral("<line><term t1=") + QChar(34) + "T" + QChar(34) +
                             " t2=" + QChar(34) + QChar(34) + " t3=" + QChar(34) + QChar(34) +
                             " uri=" + QChar(34) + QChar(34);
    click("Command6");
    click("Command6");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], expected);
    EXPECT_EQ(messages[1], expected);
    EXPECT_EQ(messages[0].size(), 37);
    EXPECT_EQ(log(), QString());
}

TEST(ResolveDrivePath, MapsDriveLettersIntoTheDrivesFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"d:\\dict.mdb", "/drives/d/dict.mdb"},
        {"D:\\dict\\new23.txt", "/drives/d/dict/new23.txt"},
        {"f:/webdb.mdb", "/drives/f/webdb.mdb"},
        {"x:rest", "/drives/x/rest"},
        {"/home/me/list.txt", "/home/me/list.txt"},
        {"relative\\name.txt", "relative\\name.txt"},
        {"", ""},
    };
    for (auto [in, out] : cases) {
        EXPECT_EQ(ResolveDrivePath(in, "/drives"), out) << in;
        EXPECT_EQ(ResolveDrivePath(in, "/drives/"), out) << in;
    }
}

TEST(DrivesFolder, ComesFromTheEnvironmentOrHome) {
    const QByteArray home = qgetenv("HOME");
    qputenv("TORVIK_DRIVES", "/mnt/drives");
    EXPECT_EQ(DrivesFolder(), "/mnt/drives");
    qunsetenv("TORVIK_DRIVES");
    EXPECT_EQ(DrivesFolder(), home.toStdString() + "/torvik-drives");
}

}  // namespace
}  // namespace torvik::ui
