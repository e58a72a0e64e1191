# Sourced by the checks of the Windows build under Wine, after
# scripts/lib.sh: Wine as the tests run it, a work folder that goes at the
# end (with the Wine prefix, unless one is given), failures counted, and
# whether the build exports iCalendar.
wine=$WINE
wineserver=$WINESERVER
work=$(mktemp -d)
wine_environment "${WINEPREFIX:-$work/wineprefix}"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# exports_calendar EXE: true when EXE exports an example; false when it
# says it was built without the export (exit 6); any other exit fails.
exports_calendar() {
  local code
  "$wine" "$1" --link=office --type=schedule --mode=to-organizer --run-date=2026-12-20 \
    "$(dirname "${BASH_SOURCE[0]}")/../examples/zaurus-schedule.csv" "$work/probe.ics" >/dev/null 2>&1 &&
    code=0 || code=$?
  case $code in
    0) return 0 ;;
    6) return 1 ;;
    *) echo "FAIL: the first iCalendar export exited $code" >&2; exit 1 ;;
  esac
}

# finish WHAT: exits 1 when any check of WHAT failed.
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "windows: $failures ${1:+$1 }checks failed" >&2
    exit 1
  fi
}
