// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance_link.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace torvik::instance {
namespace {

using Source = LookupRequest::Source;

Expected<StartArguments> Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "torvik");
    return ParseStartArguments(static_cast<int>(args.size()), args.data());
}

TEST(StartArgumentsTest, TermsSelectionAndClipboardBecomeOneRequest) {
    struct Row {
        std::vector<const char*> args;
        LookupRequest request;
        std::vector<std::string> qt;
    };
    const Row rows[] = {
        {{}, {Source::None, ""}, {}},
        {{"gear"}, {Source::Term, "gear"}, {}},
        // Several words are one term, as a shell splits "roller bearing".
        {{"roller", "bearing"}, {Source::Term, "roller bearing"}, {}},
        {{"  齿轮 "}, {Source::Term, "  齿轮 "}, {}},
        {{"--", "--selection"}, {Source::Term, "--selection"}, {}},
        {{"-"}, {Source::Term, "-"}, {}},
        {{"--selection"}, {Source::Selection, ""}, {}},
        {{"--clipboard", "--clipboard"}, {Source::Clipboard, ""}, {}},
        {{"-platform", "offscreen", "gear"}, {Source::Term, "gear"}, {"-platform", "offscreen"}},
    };
    for (const Row& row : rows) {
        auto parsed = Parse(row.args);
        ASSERT_TRUE(parsed) << parsed.error().message;
        EXPECT_EQ(parsed->action, StartArguments::Action::Run);
        EXPECT_EQ(parsed->request, row.request) << parsed->request.term;
        EXPECT_EQ(parsed->qtArguments, row.qt);
    }
    EXPECT_EQ(Parse({"gear", "--help"})->action, StartArguments::Action::Help);
    EXPECT_EQ(Parse({"--bogus", "--version"})->action, StartArguments::Action::Version);
}

TEST(StartArgumentsTest, ConflictsAndUnknownOptionsAreRefusedByName) {
    struct Row {
        std::vector<const char*> args;
        std::string said;
    };
    const Row rows[] = {
        {{"--bogus"}, "--bogus"},
        {{"gear", "-x"}, "-x"},
        {{"--selection", "--clipboard"}, "--selection 与 --clipboard"},
        {{"--selection", "gear"}, "查询词与 --selection"},
        {{"-platform"}, "-platform 缺少取值"},
    };
    for (const Row& row : rows) {
        auto parsed = Parse(row.args);
        ASSERT_FALSE(parsed) << row.said;
        EXPECT_NE(parsed.error().message.find(row.said), std::string::npos)
            << parsed.error().message;
    }
}

TEST(RequestCodingTest, EveryRequestSurvivesTheWireWholeOrInPieces) {
    const LookupRequest requests[] = {
        {Source::None, ""},
        {Source::Term, "gear"},
        {Source::Term, "line\nbreak 齿轮\t TORVIK1 term 3\n"},
        {Source::Selection, ""},
        {Source::Clipboard, ""},
        {Source::Term, std::string(64 * 1024, 'x')},
    };
    for (const LookupRequest& sent : requests) {
        const std::string bytes = EncodeRequest(sent);
        LookupRequest received;
        EXPECT_EQ(DecodeRequest(bytes, received), Decoded::Complete);
        EXPECT_EQ(received, sent);
        for (std::size_t cut : {std::size_t{0}, std::size_t{5}, bytes.size() - 1}) {
            LookupRequest partial;
            EXPECT_EQ(DecodeRequest(std::string_view(bytes).substr(0, cut), partial),
                      Decoded::Incomplete)
                << cut;
        }
    }
}

TEST(RequestCodingTest, ForeignBytesAreRefusedNotWaitedFor) {
    for (const std::string& bytes : std::vector<std::string>{
             "GET / HTTP/1.1\r\n", "TORVIK1 term\n", "TORVIK1 lookup 4\ngear",
             "TORVIK2 term 4\ngear", "TORVIK1 term -4\ngear", "TORVIK1 term 4\ngears",
             "TORVIK1 term 65537\n", "TORVIK1 term 9999999999\n", std::string(100, 'A')}) {
        LookupRequest request;
        EXPECT_EQ(DecodeRequest(bytes, request), Decoded::Invalid) << bytes;
    }
    EXPECT_EQ(EncodeAnswer(""), "OK\n");
    EXPECT_EQ(EncodeAnswer("两行\n文字"), "ERR 两行 文字\n");
}

TEST(InstancePlaceTest, APrivateFolderPerUserAndDisplay) {
    const test::TempDir runtime;
    auto place = PrepareInstancePlace(runtime.path(), ":1");
    ASSERT_TRUE(place) << place.error().message;
    EXPECT_EQ(place->socketPath, runtime.file("torvik/instance-:1"));
    EXPECT_EQ(place->lockPath, runtime.file("torvik/instance-:1.lock"));
    struct stat info {};
    ASSERT_EQ(::stat(runtime.file("torvik").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(PrepareInstancePlace(runtime.path(), "wayland-0")->socketPath,
              runtime.file("torvik/instance-wayland-0"));
    EXPECT_EQ(PrepareInstancePlace(runtime.path(), "/run/wl")->socketPath,
              runtime.file("torvik/instance-_run_wl"));

    // A folder opened to others is closed again; a link is refused by name.
    ASSERT_EQ(::chmod(runtime.file("torvik").c_str(), 0777), 0);
    ASSERT_TRUE(PrepareInstancePlace(runtime.path(), ":1"));
    ASSERT_EQ(::stat(runtime.file("torvik").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    const test::TempDir elsewhere, linked;
    std::filesystem::create_directory_symlink(elsewhere.path(), linked.file("torvik"));
    auto refused = PrepareInstancePlace(linked.path(), ":1");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find(linked.file("torvik")), std::string::npos);

    auto tooLong = PrepareInstancePlace(runtime.path(), std::string(120, 'd'));
    ASSERT_FALSE(tooLong);
    EXPECT_NE(tooLong.error().message.find("太长"), std::string::npos);
}

TEST(InstancePlaceTest, OneClaimHoldsTheLockAndNoWindowListeningMeansTryAgainOrStart) {
    const test::TempDir runtime;
    auto place = PrepareInstancePlace(runtime.path(), ":1");
    ASSERT_TRUE(place);
    auto first = ClaimInstance(place->lockPath);
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_TRUE(*first);
    // flock belongs to the open file: a second open, even here, is refused.
    auto second = ClaimInstance(place->lockPath);
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second);

    auto tried = TrySendToRunningInstance(place->socketPath, {Source::Term, "gear"},
                                          std::chrono::milliseconds(100));
    ASSERT_TRUE(tried) << tried.error().message;
    EXPECT_FALSE(*tried);
    auto waited = SendToRunningInstance(place->socketPath, {Source::Term, "gear"},
                                        std::chrono::milliseconds(50));
    ASSERT_FALSE(waited);
    EXPECT_NE(waited.error().message.find("没有应答"), std::string::npos);
}

}  // namespace
}  // namespace torvik::instance
