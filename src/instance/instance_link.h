// SPDX-License-Identifier: GPL-3.0-or-later
// One window per user and display: where it listens, who holds it, and what a
// second start hands it. No Qt here, so the small `torvik` command hands a
// term over without loading the window's libraries.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"

namespace torvik::instance {

/// What one start of `torvik` asks of the window: only to come forward, or
/// to look up a term, the primary selection or the clipboard.
struct LookupRequest {
    enum class Source { None, Term, Selection, Clipboard };
    Source source = Source::None;
    std::string term;  ///< UTF-8, for Source::Term

    bool operator==(const LookupRequest&) const = default;
};

/// The command line of `torvik`: help, version, or a request. Arguments Qt
/// takes itself (`-platform NAME`, `-display NAME`) are kept in `qtArguments`.
struct StartArguments {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    LookupRequest request;
    std::vector<std::string> qtArguments;
};

/// Reads argv: TERM words (joined by one space), --selection, --clipboard,
/// -h/--help, --version. The error, in Chinese, names the argument at fault.
Expected<StartArguments> ParseStartArguments(int argc, const char* const argv[]);

/// The help `torvik --help` prints.
extern const char* const kHelp;

/// True when a window can be shown: a display named in the environment
/// (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) or by `-platform`.
bool HasDisplay(const StartArguments& arguments);

/// What `torvik` and its window answer before any window is involved: a
/// usage error (exit 2), the help or `program version` (0), no display (1),
/// each printed; nullopt when a window is to be found or shown.
std::optional<int> AnswerBeforeAnyWindow(const Expected<StartArguments>& arguments,
                                         std::string_view version);

/// Where the running window of this user and display listens: a folder of
/// this user alone (mode 0700) holding the socket and the lock its owner holds.
struct InstancePlace {
    std::string lockPath;
    std::string socketPath;
};

/// `<runtimeDir>/torvik/` (made when missing) or, without a runtime folder,
/// `/tmp/torvik-<uid>/`; the names carry the display (`instance-:0`), so each
/// desktop session of a user has its own window. A folder that is a link or
/// belongs to another user is refused, naming it.
Expected<InstancePlace> PrepareInstancePlace(std::string_view runtimeDir, std::string_view display);

/// PrepareInstancePlace from $XDG_RUNTIME_DIR and $WAYLAND_DISPLAY, else $DISPLAY.
Expected<InstancePlace> InstancePlaceFromEnvironment();

/// Takes the lock at `lockPath` for the life of the process: true when this
/// process is now the one window, false when another process holds it. The
/// lock goes with its process, however that ends, so none is ever stale.
Expected<bool> ClaimInstance(const std::string& lockPath);

/// Hands `request` to the window listening at `socketPath` and waits for its
/// answer, retrying the connection while that window is still starting. The
/// error is the window's own refusal or says that none answered in `wait`.
Expected<void> SendToRunningInstance(const std::string& socketPath, const LookupRequest& request,
                                     std::chrono::milliseconds wait);

/// One attempt, for the small command: false when no window listens there now.
Expected<bool> TrySendToRunningInstance(const std::string& socketPath, const LookupRequest& request,
                                        std::chrono::milliseconds wait);

/// The request's bytes on the socket: a header line "TORVIK1 <source> <n>"
/// and n bytes of UTF-8 term.
std::string EncodeRequest(const LookupRequest& request);

/// Reads a request from the bytes received so far.
enum class Decoded { Incomplete, Complete, Invalid };
Decoded DecodeRequest(std::string_view bytes, LookupRequest& request);

/// The answer line the window sends back: "OK", or "ERR " and its reason on one line.
std::string EncodeAnswer(std::string_view refusal);

}  // namespace torvik::instance
