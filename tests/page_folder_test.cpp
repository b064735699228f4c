// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/page_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "page/result_page.h"
#include "test_support.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;

// An application folder whose tmp/ holds the page's resources, and room
// beside it for a user's folders.
class PageFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(app() + "tmp/js");
        fs::create_directories(app() + "tmp/images");
        test::WriteFile(app() + "tmp/js/jquery.js", "jquery");
        test::WriteFile(app() + "tmp/images/result.png", "png");
        fs::create_directories(m_dir.file("run"));
    }

    std::string app() const { return m_dir.file("app/"); }
    std::string at(const std::string& name) const { return m_dir.file(name); }

    static unsigned Mode(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    test::TempDir m_dir;
};

TEST_F(PageFolderTest, UsesTheRuntimeFolderElseTheCacheFolder) {
    const struct {
        const char* name;
        std::string runtime, cache, home;
        std::string expected;  // the folder returned, empty for an error
    } rows[] = {
        {"runtime folder", at("run"), at("cache"), at("home"), at("run/torvik/")},
        {"runtime with separator", at("run/"), "", "", at("run/torvik/")},
        {"no runtime: cache home", "", at("cache"), at("home"), at("cache/torvik/")},
        {"no runtime, no cache: home's .cache", "", "", at("home"), at("home/.cache/torvik/")},
        {"runtime folder missing", at("gone"), at("cache"), "", at("cache/torvik/")},
        {"relative names are ignored", "run", "cache", at("home"), at("home/.cache/torvik/")},
        {"nothing set", "", "", "", ""},
        {"runtime missing, nothing else", at("gone"), "", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const char* made : {"run/torvik", "cache", "home"}) fs::remove_all(at(made));
        auto folder = UserPageFolder(app(), {row.runtime, row.cache, row.home});
        if (row.expected.empty()) {
            ASSERT_FALSE(folder);
            EXPECT_FALSE(folder.error().message.empty());
            continue;
        }
        ASSERT_TRUE(folder) << folder.error().message;
        EXPECT_EQ(*folder, row.expected);
        EXPECT_EQ(Mode(*folder), 0700u);
        EXPECT_EQ(Mode(*folder + "tmp"), 0700u);
        EXPECT_EQ(test::ReadFile(*folder + "tmp/js/jquery.js"), "jquery");
        EXPECT_EQ(test::ReadFile(*folder + "tmp/images/result.png"), "png");
        EXPECT_EQ(fs::read_symlink(*folder + "tmp/js"), app() + "tmp/js");
        // A cache folder made on the way is private as well.
        if (row.expected.rfind(at("run"), 0) != 0) {
            EXPECT_EQ(Mode(fs::path(*folder).parent_path().parent_path()), 0700u);
        }
    }
}

TEST_F(PageFolderTest, RefusesFoldersItCannotTrust) {
    fs::create_directories(at("elsewhere"));
    fs::create_directory_symlink(at("elsewhere"), at("run/torvik"));
    auto throughLink = UserPageFolder(app(), {at("run"), "", ""});
    ASSERT_FALSE(throughLink);
    EXPECT_NE(throughLink.error().message.find(at("run/torvik")), std::string::npos);
    EXPECT_TRUE(fs::is_empty(at("elsewhere")));

    fs::remove(at("run/torvik"));
    fs::create_directories(at("run/torvik/tmp/js"));
    auto notALink = UserPageFolder(app(), {at("run"), "", ""});
    ASSERT_FALSE(notALink);
    EXPECT_NE(notALink.error().message.find(at("run/torvik/tmp/js")), std::string::npos);

    if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    fs::remove_all(at("run/torvik"));
    fs::create_directories(at("run/torvik"));
    ASSERT_EQ(::chown(at("run/torvik").c_str(), 4242, 4242), 0);
    auto foreign = UserPageFolder(app(), {at("run"), "", ""});
    ASSERT_FALSE(foreign);
    EXPECT_NE(foreign.error().message.find(at("run/torvik")), std::string::npos);
}

TEST_F(PageFolderTest, TightensALooseFolderAndRepointsStaleLinks) {
    fs::create_directories(at("run/torvik/tmp"));
    ::chmod(at("run/torvik").c_str(), 0755);
    fs::create_directories(at("old/js"));
    fs::create_directory_symlink(at("old/js"), at("run/torvik/tmp/js"));

    auto folder = UserPageFolder(app(), {at("run"), "", ""});
    ASSERT_TRUE(folder) << folder.error().message;
    EXPECT_EQ(Mode(at("run/torvik")), 0700u);
    EXPECT_EQ(fs::read_symlink(at("run/torvik/tmp/js")), app() + "tmp/js");
    EXPECT_EQ(test::ReadFile(at("run/torvik/tmp/js/jquery.js")), "jquery");
}

TEST_F(PageFolderTest, RelativeApplicationFolderLinksByAbsolutePath) {
    const fs::path before = fs::current_path();
    fs::current_path(m_dir.path());
    auto folder = UserPageFolder("app", {at("run"), "", ""});
    fs::current_path(before);
    ASSERT_TRUE(folder) << folder.error().message;
    EXPECT_EQ(test::ReadFile(*folder + "tmp/js/jquery.js"), "jquery");
}

TEST_F(PageFolderTest, TheApplicationFolderServesWhenItsTmpIsWritableOrMissing) {
    // Root may write anywhere, so only the writable case is seen here; the
    // read-only installation is driven as an ordinary user by page_folder_user_test.sh.
    EXPECT_EQ(PageFolder(app(), {at("run"), "", ""}).value(), app());
    fs::remove_all(app() + "tmp");
    EXPECT_EQ(PageFolder(m_dir.file("app"), {at("run"), "", ""}).value(), app());
    EXPECT_FALSE(fs::exists(at("run/torvik")));
}

TEST_F(PageFolderTest, PageInTheUserFolderIsTheSameBytes) {
    const HitList hits = HitList::FromStoreOrder({u"gear:齿轮", u"gear box:齿轮箱"}, {1.0, 1.75});
    auto user = UserPageFolder(app(), {at("run"), "", ""});
    ASSERT_TRUE(user) << user.error().message;
    auto inUser = WriteResultPage(hits, *user, HeadTemplate(), TailTemplate(), LinkSnippet());
    auto inApp = WriteResultPage(hits, app(), HeadTemplate(), TailTemplate(), LinkSnippet());
    ASSERT_TRUE(inUser && inApp);
    EXPECT_EQ(*inUser, at("run/torvik/tmp/temp.html"));
    EXPECT_EQ(test::ReadFile(*inUser), test::ReadFile(*inApp));
}

// A link planted at tmp/ or at the user's torvik/ (swapped in while pages are
// written) never has a page written through it.
TEST_F(PageFolderTest, NoPageIsWrittenThroughALink) {
    const HitList hits = HitList::FromStoreOrder({u"gear:齿轮"}, {1.0});
    fs::create_directories(at("decoy/tmp"));
    const std::string decoyPage = at("decoy/tmp/temp.html");

    // The application's tmp/ is a link: the user's folder serves instead.
    fs::rename(app() + "tmp", at("realtmp"));
    fs::create_directory_symlink(at("decoy/tmp"), m_dir.file("app/tmp"));
    auto folder = PageFolder(app(), {at("run"), "", ""});
    ASSERT_TRUE(folder) << folder.error().message;
    EXPECT_EQ(*folder, at("run/torvik/"));
    EXPECT_TRUE(WriteResultPage(hits, *folder, HeadTemplate(), TailTemplate(), LinkSnippet()));
    auto through = WriteResultPage(hits, app(), HeadTemplate(), TailTemplate(), LinkSnippet());
    ASSERT_FALSE(through);
    EXPECT_NE(through.error().message.find("符号链接"), std::string::npos)
        << through.error().message;
    EXPECT_FALSE(fs::exists(decoyPage));

    // torvik/ swapped for a link to the decoy and back, again and again.
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const std::string real = at("run/torvik"), aside = at("run/aside");
        while (!done) {
            fs::rename(real, aside);
            fs::create_directory_symlink(at("decoy"), real);
            fs::remove(real);
            fs::rename(aside, real);
        }
    });
    int written = 0;
    for (int i = 0; i < 300; ++i) {
        written += WriteResultPage(hits, *folder, HeadTemplate(), TailTemplate(), LinkSnippet())
                       .hasValue();
    }
    done = true;
    swapper.join();
    EXPECT_GT(written, 0);
    EXPECT_FALSE(fs::exists(decoyPage));
}

}  // namespace
}  // namespace torvik
