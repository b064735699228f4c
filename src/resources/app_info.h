// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace torvik::ui {

/// The application title every message box and the about window bear.
inline const QString kApplicationTitle = QStringLiteral("Torvik");
// The about window gives these one line of about 100 pixels each.
inline const QString kCopyright = QStringLiteral("© 2026 Torvik");
inline const QString kContact = QStringLiteral("kalvenor.com");

/// The version set once in the build (the CMake project version).
int VersionMajor();
int VersionMinor();
int VersionRevision();

}  // namespace torvik::ui
