// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "base/safe_file.h"

namespace torvik::instance {
namespace {

// The first word of every request header; DecodeRequest refuses any header that starts with
// anything else.
constexpr std::string_view kMagic = "TORVIK1";
// A term is a few words; anything near this is no request of ours.
constexpr std::size_t kMaxTermBytes = 64 * 1024;

// Gives each source its word in the header; None, and any value outside the enum, comes out as
// "show".
std::string_view SourceName(LookupRequest::Source source) {
    switch (source) {
        case LookupRequest::Source::Term:
            return "term";
        case LookupRequest::Source::Selection:
            return "selection";
        case LookupRequest::Source::Clipboard:
            return "clipboard";
        case LookupRequest::Source::None:
            break;
    }
    return "show";
}

// Reverses SourceName by trying the four sources in turn, so "show" reads back as None. It writes
// the match into `source`, and for an unknown word it returns false and leaves `source` untouched.
bool SourceFromName(std::string_view name, LookupRequest::Source& source) {
    for (auto s : {LookupRequest::Source::None, LookupRequest::Source::Term,
                   LookupRequest::Source::Selection, LookupRequest::Source::Clipboard}) {
        if (SourceName(s) == name) {
            source = s;
            return true;
        }
    }
    return false;
}

// The error shown when the communication folder cannot be used, naming the path and the reason.
Error FolderError(const std::string& path, const std::string& reason) {
    return {"无法使用窗口的通信目录：" + path + "（" + reason + "）"};
}

// Made when missing; refused when it is a link or another user's, since the
// socket in it decides which window gets this user's requests.
Expected<void> PrivateFolder(const std::string& path) {
    // EEXIST is not a failure here: the folder may already exist, and the lstat below checks what
    // it is.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return FolderError(path, DescribeErrno(errno));
    struct stat info {};
    // lstat, not stat, so a symbolic link at the path is seen as a link and refused by the next
    // check instead of being followed.
    if (::lstat(path.c_str(), &info) != 0) return FolderError(path, DescribeErrno(errno));
    if (!S_ISDIR(info.st_mode)) return FolderError(path, "不是文件夹（也不能是链接）");
    // Compared with the effective uid, the one that mkdir and the socket run as.
    if (info.st_uid != ::geteuid()) return FolderError(path, "属于其他用户");
    // Any group or other permission bit is cleared by setting the mode back to 0700; a folder
    // already at 0700 gets no chmod call.
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return FolderError(path, DescribeErrno(errno));
    return {};
}

// An unset variable and an empty one both read as "".
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Connects to the socket at once or fails with errno.
int ConnectOnce(const std::string& socketPath) {
    // SOCK_CLOEXEC keeps the connection from being inherited by programs this process starts.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most sizeof sun_path - 1 bytes are copied, so the last byte keeps the zero from address{}
    // and the path always ends in a NUL.
    std::memcpy(address.sun_path, socketPath.c_str(),
                std::min(socketPath.size() + 1, sizeof address.sun_path - 1));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    // errno is saved before close, which may overwrite it, so the caller sees the connect failure.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// The errors read as "no window listening yet": ENOENT (no socket file), ECONNREFUSED (a socket
// nobody accepts on) and EAGAIN.
bool NotListening(int error) { return error == ENOENT || error == ECONNREFUSED || error == EAGAIN; }

Error ConnectError(const std::string& socketPath, int error) {
    return {"无法连接已在运行的 Torvik 窗口：" + socketPath + "（" + DescribeErrno(error) + "）"};
}

// Milliseconds left until `deadline`, clamped at 0 so poll never gets a negative timeout, which
// would make it wait without limit.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Sends the request on a connected socket, closes it and reads the answer.
Expected<void> Exchange(int fd, const std::string& socketPath, const LookupRequest& request,
                        std::chrono::steady_clock::time_point deadline) {
    // One error covers every way the window can fail to answer: no full line before the deadline,
    // the connection closed, or an unrecognised line.
    const Error silent{"已在运行的 Torvik 窗口没有应答（" + socketPath + "）"};
    // A failed write closes the socket here, because the read loop and its close below are
    // skipped.
    if (auto sent = WriteAll(fd, EncodeRequest(request)); !sent) {
        ::close(fd);
        return Error{"无法把请求交给已在运行的 Torvik 窗口（" + sent.error().message + "）"};
    }
    std::string answer;
    char buffer[4096];
    // Reads until a newline arrives; any bytes after the first newline are dropped by the resize
    // below.
    while (answer.find('\n') == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        // Each poll waits only for what remains of the one deadline, so many small reads cannot
        // stretch the total wait; with 0 ms left poll returns at once and the loop ends.
        const int polled = ::poll(&ready, 1, MillisecondsLeft(deadline));
        // Interrupted by a signal: poll again, with the time left recomputed.
        if (polled < 0 && errno == EINTR) continue;
        // 0 means the timeout passed and a negative value means poll failed; either way the answer
        // stays incomplete.
        if (polled <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 means the window closed its end.
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto end = answer.find('\n');
    if (end == std::string::npos) return silent;
    answer.resize(end);
    if (answer == "OK") return {};
    // "ERR " followed by a reason becomes an error carrying that reason, e.g. "ERR busy" gives
    // Error{"busy"}.
    if (answer.rfind("ERR ", 0) == 0) return Error{answer.substr(4)};
    // Any other line, such as a bare "ERR" without its space, counts as no answer.
    return silent;
}

}  // namespace

// Checks in this order: a parse error (exit 2, on stderr), then help or version (0, on stdout),
// then a missing display (1).
std::optional<int> AnswerBeforeAnyWindow(const Expected<StartArguments>& arguments,
                                         std::string_view version) {
    if (!arguments) {
        std::cerr << "torvik：用法错误：" << arguments.error().message << "（见 torvik --help）\n";
        return 2;
    }
    if (arguments->action == StartArguments::Action::Help) {
        std::cout << kHelp;
        return 0;
    }
    if (arguments->action == StartArguments::Action::Version) {
        std::cout << "torvik " << version << '\n';
        return 0;
    }
    // Without one Qt would abort with advice that does not apply.
    if (!HasDisplay(*arguments)) {
        std::cerr << "torvik：没有图形显示（DISPLAY 与 WAYLAND_DISPLAY 均未设置），无法打开主窗口；"
                     "在终端里查询请用 torvik-lookup 查询词\n";
        return 1;
    }
    // There is a display and a request to run, so the caller goes on to find or start the window.
    return std::nullopt;
}

const char* const kHelp =
    "用法: torvik [选项] [查询词...]\n"
    "\n"
    "打开 Torvik 英汉工程词典的主窗口：输入英文或中文词条，按 Enter 在本地词典中查询。\n"
    "每个用户在每个桌面上只有一个窗口：窗口已打开时，torvik 查询词 在那个窗口里查询并把它\n"
    "带到前面；没有窗口时先打开窗口再查询。在终端里查询请用 torvik-lookup。\n"
    "\n"
    "选项:\n"
    "  --selection    查询选中的文字（X11 的主选区；Wayland 上经 wl-clipboard 的 wl-paste）\n"
    "  --clipboard    查询剪贴板中的文字\n"
    "  -h, --help     显示本帮助并退出\n"
    "  --version      显示版本号并退出\n"
    "\n"
    "环境变量:\n"
    "  TORVIK_DEBUG   设置后，Qt WebEngine 的启动信息与日志照常显示在终端上\n";

// Two passes: the first looks only for --version and -h/--help, which win wherever they stand,
// even after "--" or next to an unknown option.
Expected<StartArguments> ParseStartArguments(int argc, const char* const argv[]) {
    StartArguments parsed;
    std::string term;
    bool termGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            parsed.action = StartArguments::Action::Version;
            return parsed;
        }
        if (arg == "-h" || arg == "--help") {
            parsed.action = StartArguments::Action::Help;
            return parsed;
        }
    }
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && (arg == "--selection" || arg == "--clipboard")) {
            const auto source = arg == "--selection" ? LookupRequest::Source::Selection
                                                     : LookupRequest::Source::Clipboard;
            // Repeating the same option is allowed; only mixing the two is an error.
            if (parsed.request.source != LookupRequest::Source::None &&
                parsed.request.source != source)
                return Error{"--selection 与 --clipboard 只能选一个"};
            parsed.request.source = source;
        } else if (!optionsEnded && (arg == "-platform" || arg == "-display")) {
            // -platform and -display take the next argument as their value and pass it on to Qt
            // unchanged; that value is never read as a term, even when it starts with '-'.
            if (i + 1 >= argc) return Error{std::string(arg) + " 缺少取值"};
            parsed.qtArguments.emplace_back(arg);
            parsed.qtArguments.emplace_back(argv[++i]);
        } else if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return Error{"无法识别的参数：" + std::string(arg)};
        } else {
            // Words are joined with one space: `torvik heat exchanger` gives the term "heat
            // exchanger".
            if (termGiven) term += ' ';
            term += arg;
            termGiven = true;
        }
    }
    if (termGiven) {
        // A term together with --selection or --clipboard is refused, whichever comes first.
        if (parsed.request.source != LookupRequest::Source::None)
            return Error{"查询词与 --selection、--clipboard 只能选一个"};
        parsed.request.source = LookupRequest::Source::Term;
        parsed.request.term = std::move(term);
    }
    return parsed;
}

bool HasDisplay(const StartArguments& arguments) {
    // qtArguments holds name-value pairs, so only even indices are names; only -platform counts as
    // naming a display, and -display alone does not.
    for (std::size_t i = 0; i + 1 < arguments.qtArguments.size(); i += 2) {
        if (arguments.qtArguments[i] == "-platform") return true;
    }
    // Any one of the three non-empty variables is enough.
    return !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty() ||
           !Environment("QT_QPA_PLATFORM").empty();
}

Expected<InstancePlace> PrepareInstancePlace(std::string_view runtimeDir,
                                             std::string_view display) {
    std::string folder;
    // Only an absolute runtime folder is used; an empty or relative value falls back to a per-uid
    // folder under /tmp, whose owner PrivateFolder then checks.
    if (!runtimeDir.empty() && runtimeDir.front() == '/') {
        // Example: "/run/user/1000" and "/run/user/1000/" both give "/run/user/1000/torvik".
        folder = std::string(runtimeDir) + (runtimeDir.back() == '/' ? "" : "/") + "torvik";
    } else {
        folder = "/tmp/torvik-" + std::to_string(::geteuid());
    }
    if (auto made = PrivateFolder(folder); !made) return made.error();
    // The display names the files, so each session has its own lock and socket; with no display
    // the name is "instance-none".
    std::string name = "instance-" + std::string(display.empty() ? "none" : display);
    // Slashes are replaced so a display written as a path stays one file name in the folder, e.g.
    // "/tmp/w" becomes "instance-_tmp_w".
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    InstancePlace place{folder + "/" + name + ".lock", folder + "/" + name};
    // The socket path must fit sun_path together with its terminating NUL, so a length equal to
    // sun_path's size is already too long.
    if (place.socketPath.size() >= sizeof(sockaddr_un::sun_path))
        return FolderError(folder, "路径太长，放不下套接字");
    return place;
}

Expected<InstancePlace> InstancePlaceFromEnvironment() {
    // WAYLAND_DISPLAY wins when both are set.
    std::string display = Environment("WAYLAND_DISPLAY");
    if (display.empty()) display = Environment("DISPLAY");
    return PrepareInstancePlace(Environment("XDG_RUNTIME_DIR"), display);
}

Expected<bool> ClaimInstance(const std::string& lockPath) {
    // Close-on-exec: a helper the window starts must not inherit, and so
    // outlive it with, the lock.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Error{"无法打开锁文件：" + lockPath + "（" + DescribeErrno(errno) + "）"};
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting for the
    // other window to exit; on success the descriptor is left open on purpose.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // held until the process ends
    const int error = errno;
    ::close(fd);
    // Another process holds the lock: this is not an error, and the caller hands its request over
    // instead.
    if (error == EWOULDBLOCK) return false;
    return Error{"无法锁定：" + lockPath + "（" + DescribeErrno(error) + "）"};
}

// Example: the term "pump" encodes as "TORVIK1 term 4\npump"; a None request encodes as "TORVIK1
// show 0\n".
std::string EncodeRequest(const LookupRequest& request) {
    std::string bytes(kMagic);
    bytes += ' ';
    bytes += SourceName(request.source);
    // The count is in bytes, not characters, so a multi-byte UTF-8 term is measured as it is sent.
    bytes += ' ' + std::to_string(request.term.size()) + '\n';
    bytes += request.term;
    return bytes;
}

// Meant to be called on the whole buffer each time more bytes arrive; `request` is written only
// when the result is Complete.
Decoded DecodeRequest(std::string_view bytes, LookupRequest& request) {
    const auto end = bytes.find('\n');
    // Without a newline the header may still be coming, unless more than 64 bytes have arrived
    // without one, which is more than any valid header takes.
    if (end == std::string_view::npos)
        return bytes.size() > 64 ? Decoded::Invalid : Decoded::Incomplete;
    std::string_view header = bytes.substr(0, end);
    const auto first = header.find(' ');
    // When there is no first space, npos is passed on, so `second` is npos too and the check below
    // refuses the header.
    const auto second = header.find(' ', first == header.npos ? first : first + 1);
    if (first == header.npos || second == header.npos || header.substr(0, first) != kMagic)
        return Decoded::Invalid;
    LookupRequest decoded;
    // The word between the two spaces names the source; an unknown word makes the request invalid.
    if (!SourceFromName(header.substr(first + 1, second - first - 1), decoded.source))
        return Decoded::Invalid;
    const std::string_view count = header.substr(second + 1);
    // At most six decimal digits, so stoul can neither overflow nor throw; an empty count, a sign
    // or a space is refused.
    if (count.empty() || count.size() > 6 || count.find_first_not_of("0123456789") != count.npos)
        return Decoded::Invalid;
    const std::size_t size = std::stoul(std::string(count));
    // Counts above kMaxTermBytes are refused before any of their bytes are waited for.
    if (size > kMaxTermBytes) return Decoded::Invalid;
    // Fewer body bytes than announced means waiting for more; any bytes beyond the announced term
    // make the request invalid.
    if (bytes.size() - end - 1 < size) return Decoded::Incomplete;
    if (bytes.size() - end - 1 > size) return Decoded::Invalid;
    decoded.term = std::string(bytes.substr(end + 1, size));
    request = std::move(decoded);
    return Decoded::Complete;
}

// An empty refusal means success. Otherwise line breaks in the reason become spaces, so the answer
// stays one line, which is what Exchange reads up to its first newline.
std::string EncodeAnswer(std::string_view refusal) {
    if (refusal.empty()) return "OK\n";
    std::string line = "ERR " + std::string(refusal);
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line + '\n';
}

Expected<void> SendToRunningInstance(const std::string& socketPath, const LookupRequest& request,
                                     std::chrono::milliseconds wait) {
    // One deadline covers both the connection retries and the wait for the answer.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // The window holds the lock before it listens: until then, try again.
    int fd = -1;
    // Retries every 5 ms while the error says nobody listens yet; any other error fails at once
    // with its errno.
    while ((fd = ConnectOnce(socketPath)) < 0) {
        if (!NotListening(errno)) return ConnectError(socketPath, errno);
        // When time runs out before a connection, the message is the same no-answer message
        // Exchange gives.
        if (MillisecondsLeft(deadline) == 0)
            return Error{"已在运行的 Torvik 窗口没有应答（" + socketPath + "）"};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Exchange(fd, socketPath, request, deadline);
}

Expected<bool> TrySendToRunningInstance(const std::string& socketPath, const LookupRequest& request,
                                        std::chrono::milliseconds wait) {
    // A single attempt with no retries: a missing socket or one nobody accepts on returns false,
    // so the caller can start a window itself.
    const int fd = ConnectOnce(socketPath);
    if (fd < 0) {
        if (NotListening(errno)) return false;
        return ConnectError(socketPath, errno);
    }
    // Once connected, the whole `wait` goes to the answer, and a refusal or silence is an error
    // rather than false.
    if (auto done = Exchange(fd, socketPath, request, std::chrono::steady_clock::now() + wait);
        !done)
        return done.error();
    return true;
}

}  // namespace torvik::instance
