// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest under a QApplication, which windows need, for every Qt test
// executable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

int main(int argc, char* argv[]) {
    // Qt's offscreen platform unless told otherwise: test discovery runs the
    // executable outside ctest's environment too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The main window's tests start Qt WebEngine, which needs both before the
    // QApplication exists (shared contexts; no Chromium sandbox as root, which
    // Chromium refuses, as in the application's own main); others ignore them.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
