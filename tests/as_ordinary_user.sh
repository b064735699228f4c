#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command as an ordinary user: as itself when not root; as root, under
# a throwaway user id that no account owns, with a fresh home of its own.
# Exit 77 (a skip) when root has no setpriv to take that id.
set -u
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
if ! command -v setpriv >/dev/null; then
  echo "SKIP: running as root without setpriv (util-linux), so no ordinary user can be had" >&2
  exit 77
fi
uid=4242
while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chown "$uid:$uid" "$home"
chmod 0700 "$home"
HOME="$home" USER=torvik-test LOGNAME=torvik-test \
  setpriv --reuid="$uid" --regid="$uid" --clear-groups -- "$@"
