# Shared by the scripts: install what is missing, build, find the tools.
# Sourced, not run, with the arguments of the script that sources it.

MIRAVEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# As many jobs as cores, or as a JOBS already set says.
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The usage of the script that sourced this file: its leading comment.
usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
}
# --help answers with it, and does nothing else.
case "${1:-}" in
  --help | -h) usage; exit 0 ;;
esac

# The words that run a command as root here: none as root, sudo where
# there is one. Without either, says what to run as root and stops.
#   as_root WHAT COMMAND...   (sets the array ROOT)
as_root() {
  local what=$1
  shift
  ROOT=()
  [ "$(id -u)" -eq 0 ] && return 0
  if command -v sudo >/dev/null 2>&1; then
    ROOT=(sudo)
    return 0
  fi
  echo "$what As root, run:" >&2
  echo "  $*" >&2
  exit 1
}

# Installs the Debian packages among "$@" that are not installed yet. apt's
# own words are kept in a log, shown only when it fails.
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  as_root "Miravel needs these Debian packages." \
    "apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  echo "Installing: ${missing[*]}"
  local log
  log=$(mktemp)
  if ! { "${ROOT[@]}" apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive "${ROOT[@]}" apt-get install -y -qq --no-install-recommends \
           "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    rm -f "$log"
    echo "Installing ${missing[*]} failed." >&2
    exit 1
  fi
  rm -f "$log"
}

BUILD_PACKAGES=(cmake make g++ libcli11-dev qt6-base-dev libical-dev libhwy-dev)
# What the tests and the benchmarks need besides: GoogleTest, Google
# Benchmark, the independent iCalendar parsers and recurrence expander the
# export and the import are held to, and the calendar programs that import
# the export.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev python3-icalendar python3-vobject
               python3-recurring-ical-events calcurse khal radicale)
# What the dialog needs to show its Japanese texts, Qt's own among them and
# the system's reasons for failures, and to run without a screen.
APP_PACKAGES=(fonts-ipafont-gothic libgl-dev qt6-translations-l10n libc-l10n locales)
# What the page needs: Emscripten (with Node.js for its optimiser), and
# Python for serving the page.
WEB_PACKAGES=(cmake make emscripten python3)
# What testing the page needs: Chromium, in Japanese, driven by Selenium.
WEB_TEST_PACKAGES=(chromium chromium-l10n chromium-driver python3-selenium)
# What the Windows build, its installer and their tests under Wine need.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 nsis)
# What the Windows dialog's tests and picture need: the cross-compiler,
# Wine, a virtual screen with a window manager, keys sent to it, the
# Japanese fonts Wine draws the dialog with.
WINDOWS_DIALOG_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 xvfb xauth openbox xdotool imagemagick
                         fonts-ipafont-gothic locales)
# What building the Debian packages and checking them needs.
PACKAGE_PACKAGES=(dpkg-dev fakeroot file lintian appstream desktop-file-utils)

# The Japanese locale, in which the system gives its reasons for failures
# in Japanese: made where it is not there yet.
need_japanese_locale() {
  locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8' && return 0
  # localedef's sources: the locale's definition and the character maps.
  need_packages locales
  as_root "The tests need the Japanese locale." "localedef -i ja_JP -f UTF-8 ja_JP.UTF-8"
  echo "Making the locale ja_JP.UTF-8"
  "${ROOT[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
}

# wine_environment PREFIX: Wine as the tests run it, whoever calls: in the
# prefix PREFIX, in a UTF-8 locale, which holds every file name (in the C
# locale a Japanese name has no Unix name), with none of the caller's
# display or folders, none of Wine's messages, no Mono, no Gecko and no menu
# entries on this machine for what is installed.
wine_environment() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d;winemenubuilder.exe=d"
  export LC_ALL=C.UTF-8
  unset LANGUAGE DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
}
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver64}

# build PRESET: configures and builds one of CMakePresets.json's builds.
build() {
  (cd "$MIRAVEL_ROOT" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$JOBS")
}
