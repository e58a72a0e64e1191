#!/usr/bin/env bash
# The iCalendar export of the Windows build under Wine, against the Linux
# build's: every example and every edge case of ics_parsers_test.py gives
# the same bytes and exit code, into a file, to standard output and into an
# --output-dir. A Windows build made without libical must say so for each
# (exit 6) instead.
#   windows_ics.sh LINUX_CONVERT WINDOWS_EXE EXAMPLES_DIR
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"
[ $# -eq 3 ] || { usage >&2; exit 64; }
linux=$(realpath "$1") exe=$(realpath "$2") examples=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/windows_lib.sh"

# The inputs, as ics_parsers_test.py makes them: one "NAME OPTIONS..." line each.
mkdir "$work/in" "$work/linux" "$work/windows"
/usr/bin/python3 -B - "$here" "$examples" "$work/in" >"$work/cases" <<'EOF'
import os, sys
here, examples, out = sys.argv[1:4]
sys.argv = [sys.argv[0], "", examples]
sys.path.insert(0, here)
import ics_parsers_test as t
for fmt, options in t.OPTIONS.items():
    with open(os.path.join(examples, fmt + ".csv"), "rb") as f:
        data = f.read()
    with open(os.path.join(out, fmt + ".csv"), "wb") as f:
        f.write(data)
    print(fmt, options)
for n, (_, fmt, records, _, _) in enumerate(t.EDGE_CASES):
    with open(os.path.join(out, "edge%d.csv" % n), "wb") as f:
        f.write(t.csv(fmt, *records))
    print("edge%d" % n, t.OPTIONS[fmt])
EOF

run_date=--run-date=2026-12-20
exports_calendar "$exe" && built=1 || built=0

count=0
while read -r name options; do
  count=$((count + 1))
  read -ra opts <<<"$options"
  (cd "$work/in" && "$linux" "${opts[@]}" "$run_date" "$name.csv" "../linux/$name.ics" >/dev/null 2>&1) &&
    l=0 || l=$?
  (cd "$work/in" && "$wine" "$exe" "${opts[@]}" "$run_date" "$name.csv" "../windows/$name.ics" \
    >/dev/null 2>&1) && w=0 || w=$?
  if [ "$built" = 1 ]; then
    [ "$l" = "$w" ] || fail "$name: exit $l on Linux, $w on Windows"
    cmp -s "$work/linux/$name.ics" "$work/windows/$name.ics" || fail "$name: the .ics files differ"
  else
    [ "$w" = 6 ] || fail "$name: exit $w from a Windows build without the export, not 6"
  fi
done <"$work/cases"

# To standard output, and under the input's name into a folder.
schedule=(--link=office --type=schedule --mode=to-organizer "$run_date" --format=ics)
(cd "$work/in" && "$linux" "${schedule[@]}" zaurus-schedule.csv - >"$work/linux/stdout.ics" 2>/dev/null &&
  "$linux" "${schedule[@]}" --output-dir=../linux/dir zaurus-schedule.csv >/dev/null 2>&1)
(cd "$work/in" && "$wine" "$exe" "${schedule[@]}" zaurus-schedule.csv - >"$work/windows/stdout.ics" 2>/dev/null &&
  "$wine" "$exe" "${schedule[@]}" --output-dir=..\\windows\\dir zaurus-schedule.csv >/dev/null 2>&1) &&
  w=0 || w=$?
if [ "$built" = 1 ]; then
  cmp -s "$work/linux/stdout.ics" "$work/windows/stdout.ics" || fail "to standard output: the bytes differ"
  cmp -s "$work/linux/dir/zaurus-schedule.ics" "$work/windows/dir/zaurus-schedule.ics" ||
    fail "into --output-dir: the .ics files differ"
else
  [ "$w" = 6 ] || fail "to standard output: exit $w from a Windows build without the export, not 6"
fi

finish iCalendar
if [ "$built" = 1 ]; then
  echo "windows: $count exports, to standard output and into a folder, give the Linux build's bytes"
else
  echo "windows: THIS WINDOWS BUILD HAS NO iCALENDAR EXPORT; each of $count exports says so (exit 6)"
fi
