// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include <QPointer>

#include "frm_about.h"
#include "user_set.h"

namespace torvik::dialogs {

namespace {

// Guarded pointers become null once a window deletes itself on close, so the next call builds a
// new window.
QPointer<UserSet> g_userSet;
QPointer<frmAbout> g_about;

// A closed window lingers hidden until its deferred deletion; it no longer
// counts as open.
template <typename Window>
bool IsOpen(const QPointer<Window>& window) {
    return window && window->isVisible();
}

void BringToFront(QWidget* window) {
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
}

void ShowNew(QWidget* window) {
    // Qt deletes the window after it closes, which also clears the guarded pointer above.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

UserSet* ShowUserSet(ui::MessageBoxFn messageBox) {
    // When the window is already open, the passed message box is dropped; the open window keeps
    // the one it was built with.
    if (IsOpen(g_userSet)) {
        BringToFront(g_userSet);
        return g_userSet;
    }
    auto* window = new UserSet(std::move(messageBox));
    g_userSet = window;
    ShowNew(window);
    return window;
}

frmAbout* ShowAbout() {
    if (IsOpen(g_about)) {
        BringToFront(g_about);
        return g_about;
    }
    auto* window = new frmAbout(nullptr);
    g_about = window;
    ShowNew(window);
    return window;
}

}  // namespace torvik::dialogs
