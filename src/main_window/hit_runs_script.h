// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWebEngineScript>

namespace torvik::ui {

/// Keeps the result page's hits out of rendering while they are off screen:
/// as the parser adds them, every hit after the first hundred goes into a run
/// of a hundred that is laid out and painted only near the viewport. What is
/// shown, scrolled, selected and found is unchanged; the page file is not
/// touched. Runs in its own world, so the page's JavaScript may stay off.
QWebEngineScript HitRunsScript();

}  // namespace torvik::ui
