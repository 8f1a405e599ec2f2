# Shared by scripts/run and scripts/test: the Debian packages the project
# needs and the build directory layout.

WEXA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Packages needed to build the client and its stand-in service.
WEXA_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-qpa-plugins qt6-svg-dev libgl-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libcpp-httplib-dev libicu-dev
  qt6-webengine-dev qt6-webchannel-dev
  libsecret-1-0 gnome-keyring dbus-bin dbus-daemon
  libx11-dev libxcb1-dev
)
# Further packages the client needs to run: Qt's Wayland platform plug-in (without it a
# Wayland session runs the client under XWayland, whose screen reads come out black).
WEXA_RUN_PACKAGES=(qt6-wayland)
# Further packages the tests need: an X server, a private keyring, named time zones,
# the accessibility bus a screen reader reads through.
WEXA_TEST_PACKAGES=(xvfb xauth dbus-x11 trayer xdotool tzdata clang-format git at-spi2-core)

wexa_log() { printf '[wexa] %s\n' "$*" >&2; }

# Installs whichever of the given packages are missing, with sudo when not root.
wexa_install_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  wexa_log "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# WEXA_JOBS caps the parallel compile and test jobs (default: every core).
wexa_jobs() { echo "${WEXA_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# ccache cannot reuse precompiled headers without these.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Paths inside the checkout are hashed relative to the build folder, so another
# checkout of the same tree (a worktree, a fresh clone) reuses the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$WEXA_ROOT}
