#pragma once

#include <QString>

namespace torvik::ui {

/// The application title every message box and the about window bear.
inline const QString kApplicationTitle = QStringLiteral("Torvik");
inline const QString kCopyright = QStringLiteral("版权所有 © 2026 Torvik");
inline const QString kContact = QStringLiteral("联系：torvik@kalvenor.com");

/// The version set once in the build (the CMake project version).
int VersionMajor();
int VersionMinor();
int VersionRevision();

}  // namespace torvik::ui
