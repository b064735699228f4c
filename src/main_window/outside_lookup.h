// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "base/expected.h"
#include "desktop_text.h"
#include "instance_link.h"
#include "message_box.h"

namespace torvik::ui {

class Form1;

using DesktopTextReader = std::function<Expected<QString>(DesktopText)>;

/// Answers one start of `torvik` in the running window: the term, or the
/// selection's or clipboard's text, goes into the keyword box and is looked
/// up as Enter would, as soon as the answer has gone; the window comes
/// forward at once. What cannot be done
/// (no text selected, no wl-paste on Wayland) is shown in `messageBox` once
/// the answer has gone, so the starting process is never kept waiting for a
/// box to be closed, and returned for that process to print.
std::string AnswerLookupRequest(
    Form1& window, const instance::LookupRequest& request, const MessageBoxFn& messageBox,
    const DesktopTextReader& readText = [](DesktopText which) { return ReadDesktopText(which); });

}  // namespace torvik::ui
