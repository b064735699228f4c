// SPDX-License-Identifier: GPL-3.0-or-later
#include "outside_lookup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <thread>

#include "app_folder_fixture.h"
#include "form1.h"
#include "instance_server.h"

namespace torvik::testing {
namespace {

using instance::LookupRequest;
using Source = LookupRequest::Source;

class OutsideLookupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_view = new RecordingView;
        ui::Form1Services services;
        services.view = m_view;
        services.appFolder = m_folder.path();
        services.messageBox = m_messageBox;
        m_window = std::make_unique<ui::Form1>(std::move(services));
    }

    QLineEdit* keyWord() const {
        return m_window->findChild<QLineEdit*>(QStringLiteral("KeyWord"));
    }
    QString resultPage() const { return m_folder.file("tmp/temp.html"); }
    QString welcomePage() const { return m_folder.file("tmp/welcome.html"); }

    std::string answer(const LookupRequest& request, Expected<QString> text = QString()) {
        return ui::AnswerLookupRequest(*m_window, request, m_messageBox,
                                       [this, &text](ui::DesktopText which) {
                                           m_asked.append(which);
                                           return text;
                                       });
    }

    AppFolder m_folder{SampleRows()};
    RecordingView* m_view = nullptr;
    QStringList m_messages;
    ui::MessageBoxFn m_messageBox = [this](const QString& text) { m_messages.append(text); };
    QList<ui::DesktopText> m_asked;
    std::unique_ptr<ui::Form1> m_window;
};

// The real link: a later start's request, sent by the small command's own
// code, reaches this window's keyword box and runs the lookup.
TEST_F(OutsideLookupTest, ARequestOverTheSocketLooksTheTermUpAsEnterWould) {
    const test::TempDir runtime;
    auto place = instance::PrepareInstancePlace(runtime.path(), ":7");
    ASSERT_TRUE(place);
    ui::InstanceServer server([this](const LookupRequest& request) {
        return ui::AnswerLookupRequest(*m_window, request, m_messageBox);
    });
    ASSERT_TRUE(server.listen(place->socketPath));

    struct Row {
        LookupRequest request;
        QString box;
        QStringList targets;
    };
    const Row rows[] = {
        {{Source::Term, "gear box"}, QStringLiteral("gear box"), {resultPage()}},
        {{Source::Term, "齿轮"}, QStringLiteral("齿轮"), {resultPage()}},
        // Declined as Enter declines it: the box shows it, the page stays.
        {{Source::Term, "g"}, QStringLiteral("g"), {}},
        // Only to come forward: the box and page stay.
        {{Source::None, ""}, QStringLiteral("g"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request.term);
        m_view->targets.clear();
        QFile::remove(resultPage());
        Expected<void> sent;
        bool done = false;
        std::thread client([&] {
            sent = instance::SendToRunningInstance(place->socketPath, row.request,
                                                   std::chrono::seconds(10));
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        client.join();
        EXPECT_TRUE(sent) << sent.error().message;
        QTest::qWait(50);  // the lookup runs once the answer has gone
        EXPECT_EQ(keyWord()->text(), row.box);
        EXPECT_EQ(m_view->targets, row.targets);
        EXPECT_EQ(QFile::exists(resultPage()), !row.targets.isEmpty());
    }
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(OutsideLookupTest, SelectedTextBecomesOneLineTermAndNothingSelectedIsSaidAfterTheAnswer) {
    EXPECT_EQ(answer({Source::Selection, ""}, QStringLiteral("  roller\n bearing\t")), "");
    QTest::qWait(50);
    EXPECT_EQ(keyWord()->text(), QStringLiteral("roller bearing"));
    EXPECT_EQ(m_view->targets, (QStringList{welcomePage(), resultPage()}));

    EXPECT_EQ(answer({Source::Clipboard, ""}, QStringLiteral("齿轮\r\n")), "");
    QTest::qWait(50);
    EXPECT_EQ(keyWord()->text(), QStringLiteral("齿轮"));
    EXPECT_EQ(m_asked,
              (QList<ui::DesktopText>{ui::DesktopText::Selection, ui::DesktopText::Clipboard}));

    struct Row {
        Source source;
        Expected<QString> text;
        std::string said;
    };
    const Row rows[] = {
        {Source::Selection, QStringLiteral(" \n "), "没有选中的文字"},
        {Source::Clipboard, QString(), "剪贴板中没有文字"},
        {Source::Selection, Error{"wl-paste 不在"}, "wl-paste 不在"},
    };
    for (const Row& row : rows) {
        m_messages.clear();
        m_view->targets.clear();
        const std::string refused = answer({row.source, ""}, row.text);
        EXPECT_NE(refused.find(row.said), std::string::npos) << refused;
        // Shown once the answer is on its way, never while the caller waits.
        EXPECT_TRUE(m_messages.isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_messages.isEmpty(); }, 5000));
        EXPECT_EQ(m_messages, QStringList{QString::fromStdString(refused)});
        EXPECT_TRUE(m_view->targets.isEmpty());
        EXPECT_EQ(keyWord()->text(), QStringLiteral("齿轮"));
    }
}

TEST(DesktopTextTest, WaylandReadsThroughWlPasteOrSaysItIsMissing) {
    const test::TempDir bin;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    environment.insert(QStringLiteral("PATH"), QString::fromStdString(bin.path()));

    auto missing = ui::ReadDesktopText(ui::DesktopText::Selection, environment);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("wl-clipboard"), std::string::npos);
    EXPECT_NE(missing.error().message.find("wl-paste"), std::string::npos);

    // Stands in for wl-clipboard's program: prints its arguments, as text
    // with a line break; with no text at all it exits 1 as wl-paste does.
    test::WriteFile(bin.file("wl-paste"),
                    "#!/bin/sh\n"
                    "[ -n \"$EMPTY\" ] && { echo 'No selection' >&2; exit 1; }\n"
                    "printf '%s\\n' \"$*\"\n");
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(bin.file("wl-paste")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    auto selection = ui::ReadDesktopText(ui::DesktopText::Selection, environment);
    ASSERT_TRUE(selection) << selection.error().message;
    EXPECT_EQ(*selection, QStringLiteral("--primary --no-newline --type text\n"));
    auto clipboard = ui::ReadDesktopText(ui::DesktopText::Clipboard, environment);
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(*clipboard, QStringLiteral("--no-newline --type text\n"));
    environment.insert(QStringLiteral("EMPTY"), QStringLiteral("1"));
    auto empty = ui::ReadDesktopText(ui::DesktopText::Clipboard, environment);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, QString());
}

TEST(DesktopTextTest, ElsewhereTheClipboardIsQtsAndAMissingSelectionIsSaid) {
    QProcessEnvironment environment;
    QGuiApplication::clipboard()->setText(QStringLiteral("worm wheel"));
    auto clipboard = ui::ReadDesktopText(ui::DesktopText::Clipboard, environment);
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(*clipboard, QStringLiteral("worm wheel"));
    if (!QGuiApplication::clipboard()->supportsSelection()) {
        auto selection = ui::ReadDesktopText(ui::DesktopText::Selection, environment);
        ASSERT_FALSE(selection);
        EXPECT_NE(selection.error().message.find("--clipboard"), std::string::npos);
    }
}

}  // namespace
}  // namespace torvik::testing
