// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser_page.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "app_folder_fixture.h"
#include "browser_view.h"

namespace torvik::testing {
namespace {

TEST(BrowserPageTest, LocalPagesRunWithoutTheirOwnScriptAndOtherPagesWithIt) {
    AppFolder folder({}, false);
    const QByteArray page =
        "<html><head><title>kept</title><script>document.title = 'ran'</script></head>"
        "<body>x</body></html>";
    QFile file(folder.file("tmp/script.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page);
    file.close();

    ui::BrowserView view;
    QSignalSpy loads(&view, &QWebEngineView::loadFinished);
    struct Step {
        const char* what;
        bool local;
        const char* title;
    };
    // Back and forth, so each kind of page finds the other's setting.
    const Step steps[] = {
        {"local", true, "kept"}, {"not local", false, "ran"}, {"local again", true, "kept"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        loads.clear();
        if (step.local) {
            view.navigate(folder.file("tmp/script.html"));
        } else {
            view.setHtml(QString::fromLatin1(page));
        }
        ASSERT_TRUE(loads.wait(60000)) << "the page never finished loading";
        EXPECT_EQ(view.title(), QString::fromLatin1(step.title));
    }
}

}  // namespace
}  // namespace torvik::testing
