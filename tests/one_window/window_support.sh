# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests of the real window under Xvfb: a throw-away copy of the
# application folder whose pages land in the test's own runtime folder, and
# helpers to start, find and stop the window. Expects $built (the build's
# application folder) and $here.
source "$here/../check.sh"

work=$(mktemp -d)
app="$work/app"
# Every window process of this copy, by its executable.
window_pids() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" = "$app/torvik-window" ] && basename "$(dirname "$exe")"
  done
}
cleanup() {
  local pid
  for pid in $(window_pids); do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$app" "$work/run" "$work/data-home"
chmod 0700 "$work/run"
# Copies, since the window finds its folder by its own path; the dictionary
# and page resources by link. A tmp/ that is a link sends the result page to
# the user's own folder: $XDG_RUNTIME_DIR/torvik/tmp/.
cp "$built/torvik" "$built/torvik-window" "$built/torvik-lookup" "$app/"
ln -s "$built/data" "$app/data"
ln -s "$built/tmp" "$app/tmp"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data-home"
page="$XDG_RUNTIME_DIR/torvik/tmp/temp.html"
window_pid=

# start_window [ARGS...]: the window in the background, its pid in window_pid.
start_window() {
  "$app/torvik" "$@" 2>>"$work/window.err" &
  window_pid=$!
}

wait_for_window() {
  timeout 60 xdotool search --sync --name '^Torvik V1\.2$' >/dev/null 2>&1
}

window_count() { xdotool search --name '^Torvik V1\.2$' 2>/dev/null | wc -l; }

window_processes() { window_pids | wc -l; }

alive() { kill -0 "$1" 2>/dev/null && echo yes || echo no; }

# The page torvik-lookup writes for TERM, written in a runtime folder of its own.
expected_page() {
  mkdir -p "$work/expect"
  chmod 0700 "$work/expect"
  XDG_RUNTIME_DIR="$work/expect" "$app/torvik-lookup" --app-dir "$app" --page "$1" >/dev/null
  echo "$work/expect/torvik/tmp/temp.html"
}

# page_becomes TERM: yes once the window has written TERM's page, byte for byte.
page_becomes() {
  local expected
  expected=$(expected_page "$1")
  for _ in $(seq 200); do
    if cmp -s "$page" "$expected"; then
      echo yes
      return
    fi
    sleep 0.05
  done
  echo no
}

stop_window() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
