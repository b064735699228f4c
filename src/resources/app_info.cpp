// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_info.h"

namespace torvik::ui {

int VersionMajor() { return TORVIK_VERSION_MAJOR; }
int VersionMinor() { return TORVIK_VERSION_MINOR; }
int VersionRevision() { return TORVIK_VERSION_PATCH; }

}  // namespace torvik::ui
