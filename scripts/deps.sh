# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by run.sh and test.sh: installs the Debian packages the build needs
# when any is missing (as root, or through sudo).

TORVIK_PACKAGES=(
  build-essential cmake pkg-config
  libsqlite3-dev libcli11-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-webengine-dev qt6-svg-dev qt6-translations-l10n libgl-dev
  fonts-noto-cjk libjs-jquery python3
  xvfb xauth x11-apps imagemagick xdotool xclip
  help2man lintian desktop-file-utils appstream
  clang libfuzzer-14-dev strace
)

torvik_ensure_packages() {
  local missing=() p
  for p in "${TORVIK_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Missing packages (${missing[*]}) and neither root nor sudo to install them." >&2
      return 1
    fi
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}
