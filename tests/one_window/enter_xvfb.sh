# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced first by the tests of the real window, with $window_tools naming the
# commands the test needs: a missing one skips the test (exit 77); else the
# test runs again inside its own Xvfb, on X11 whatever the session is.
for tool in $window_tools; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/deps.sh lists it; ./test.sh installs it)" >&2
    exit 77
  fi
done
if [ -z "${TORVIK_IN_XVFB:-}" ]; then
  TORVIK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
