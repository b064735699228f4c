// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_box.h"

namespace torvik::dialogs {

class UserSet;
class frmAbout;

/// Shows the settings window modeless and without owner, or brings the open one
/// to the front. `messageBox` shows Command1's message; left empty, the
/// application's own box over the settings window is used. The window deletes
/// itself when closed.
UserSet* ShowUserSet(ui::MessageBoxFn messageBox = {});

/// Shows the about window modeless and without owner, loaded afresh, or brings
/// the open one to the front as it is. The window deletes itself when closed.
frmAbout* ShowAbout();

}  // namespace torvik::dialogs
