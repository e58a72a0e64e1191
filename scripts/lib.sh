# Shared by the scripts: install what is missing, build, find the tools.
# Sourced, not run.

MIRAVEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# Installs the Debian packages among "$@" that are not installed yet.
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

BUILD_PACKAGES=(cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  qt6-base-dev libical-dev)
# The independent iCalendar parsers the tests hold the export to.
TEST_PACKAGES=(python3-icalendar python3-vobject)
# What the dialog needs to show its Japanese texts and to run without a screen.
APP_PACKAGES=(fonts-ipafont-gothic libgl-dev)

# build DIR [cmake options...]
build() {
  local dir=$1
  shift
  cmake -S "$MIRAVEL_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}
