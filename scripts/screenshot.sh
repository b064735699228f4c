#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built application under a virtual X display, types a keyword,
# presses Enter and saves the main window as a PNG. Builds nothing: run it
# after ./run.sh or a cmake build has filled build/app.
#
#   scripts/screenshot.sh [KEYWORD] [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."

keyword=${1:-bearing}
output=${2:-docs/main-window.png}
if [ ! -x build/app/torvik ]; then
  echo "build/app/torvik is missing: build first (./run.sh, or cmake --build build)." >&2
  exit 1
fi
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/deps.sh's packages in (./test.sh installs them)." >&2; exit 1; }
done
mkdir -p "$(dirname "$output")"

# The inner script runs with DISPLAY set to the virtual screen.
xvfb-run -a -s "-screen 0 1024x768x24" bash -s -- "$keyword" "$output" <<'INNER'
set -euo pipefail
keyword=$1
output=$2
build/app/torvik &
app=$!
trap 'kill "$app" 2>/dev/null || true' EXIT

window=$(timeout 30 xdotool search --sync --name '^Torvik V1\.2$' | head -n1)
sleep 3  # the welcome page
xdotool windowfocus --sync "$window"
xdotool type --delay 60 "$keyword"
xdotool key Return
sleep 4  # the result page

# The window's own rectangle, cut out of the whole screen: Chromium draws
# through the GPU path, which a window-only grab can miss.
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
INNER
echo "Saved $output"
