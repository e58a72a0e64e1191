#!/usr/bin/env bash
# The Windows build of miravel-convert under Wine, against the Linux build:
# every example of the README, run one after another, gives the same
# output bytes and exit code (an .ics file exit 6 where the build has no
# iCalendar), and Japanese names of files and of an --output-dir folder,
# one file under the names Windows gives it, a folder as input and two
# conversions into one output at once do what they should; a UTF-8 input
# is told what to do in PowerShell, and an output that does not open says
# why.
#   windows_check.sh LINUX_CONVERT WINDOWS_EXE README EXAMPLES_DIR
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"
[ $# -eq 4 ] || { usage >&2; exit 64; }
linux=$(realpath "$1") exe=$(realpath "$2") readme=$(realpath "$3") examples=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/readme_blocks.sh"
. "$here/windows_lib.sh"
windows() { "$wine" "$exe" "$@"; }

# A Windows build made without libical says so for an .ics output (exit 6).
exports_calendar "$exe" && ical=1 || ical=0

# The examples one after another in two copies of the examples, one a
# build: after each, both sides hold the same files. Where the Windows
# build has no export, the Linux side's files carry on on both.
for side in linux windows; do
  mkdir -p "$work/$side" && cp -r "$examples" "$work/$side/examples"
done
count=0
while IFS= read -r line; do
  count=$((count + 1))
  (cd "$work/linux" && bash -c "${line//miravel-convert/\"$linux\"}" >/dev/null 2>&1) && l=0 || l=$?
  (cd "$work/windows" && bash -c "${line//miravel-convert/\"$wine\" \"$exe\"}" >/dev/null 2>&1) && w=0 || w=$?
  if [ "$ical" = 0 ] && [[ $line == *.ics* ]]; then
    [ "$w" = 6 ] || fail "exit $w from a Windows build without the export, not 6: $line"
    rm -rf "$work/windows/out" && cp -r "$work/linux/out" "$work/windows/out"
    continue
  fi
  [ "$l" = 0 ] || fail "exit $l on Linux: $line"
  [ "$l" = "$w" ] || fail "exit $l on Linux, $w on Windows: $line"
  diff -r "$work/linux" "$work/windows" >/dev/null || fail "outputs differ: $line"
done < <(readme_blocks "$readme" readme_examples)
echo "windows: $count README examples give the Linux build's bytes and exit codes, one after another"

cd "$work" && rm -rf case && mkdir case && cd case
cp "$examples/zaurus-schedule.csv" in.csv
office=(--link=office --type=schedule --mode=to-organizer)
"$linux" "${office[@]}" in.csv expected.csv >/dev/null

cp in.csv 予定.csv
windows "${office[@]}" 予定.csv 変換後.csv >/dev/null 2>&1 || fail "a Japanese name: exit $?"
cmp -s 変換後.csv expected.csv || fail "a Japanese name: another output"
windows "${office[@]}" --output-dir=出力先 予定.csv >/dev/null 2>&1 || fail "a Japanese folder for --output-dir: exit $?"
cmp -s 出力先/予定.csv expected.csv || fail "a Japanese folder for --output-dir: no output under the names given"

ln in.csv hard.csv
for other in '.\in.csv' 'IN.CSV' hard.csv "$(pwd)/in.csv"; do
  windows "${office[@]}" in.csv "$other" >/dev/null 2>&1 && code=0 || code=$?
  [ "$code" = 1 ] || fail "in.csv and $other: exit $code, not 1"
done
cmp -s in.csv "$examples/zaurus-schedule.csv" || fail "the input was changed"

mkdir folder
windows "${office[@]}" folder out.csv >/dev/null 2>&1 && code=0 || code=$?
[ "$code" = 2 ] || fail "a folder as input: exit $code, not 2"

# Two at once into one output: the one that has it keeps it.
python3 "$here/../bench/generate.py" zaurus-schedule 40 big.csv
"$linux" "${office[@]}" big.csv big-expected.csv >/dev/null
windows "${office[@]}" big.csv shared.csv >/dev/null 2>&1 & first=$!
windows "${office[@]}" big.csv shared.csv >/dev/null 2>&1 & second=$!
wait $first && a=0 || a=$?
wait $second && b=0 || b=$?
echo "windows: two at once exited $a and $b"
case "$a $b" in
  "0 3" | "3 0" | "0 2" | "2 0" | "0 0") ;;
  *) fail "two at once: exits $a and $b" ;;
esac
cmp -s shared.csv big-expected.csv || fail "two at once: the output is not one conversion's"

# An input in UTF-8 is told the PowerShell line that makes Shift-JIS of
# it, never iconv; the output its test open made goes again.
printf '"S","アラーム","スケジュール内容","予定日"\r\n' >utf8.csv
rm -f new.csv
windows "${office[@]}" utf8.csv new.csv >/dev/null 2>err.txt && code=0 || code=$?
[ "$code" = 4 ] || fail "a UTF-8 input: exit $code, not 4"
grep -q "^powershell -NoProfile -Command \"\[IO.File\]::WriteAllText('新しい名前.csv', \[IO.File\]::ReadAllText('utf8.csv')" err.txt &&
  ! grep -q iconv err.txt || fail "a UTF-8 input is told: $(cat err.txt)"
[ -e new.csv ] && fail "a run that wrote nothing left new.csv"

# An output that does not open says why, on the line after its message,
# and each reason is another. (Wine lets root write a read-only file: the
# core's tests give that case its system error.)
reasons=()
for target in 'none\out.csv' folder; do
  windows "${office[@]}" in.csv "$target" >/dev/null 2>err.txt && code=0 || code=$?
  reason=$(tr -d '\r' <err.txt | sed -n 2p)
  { [ "$code" = 3 ] && head -1 err.txt | grep -q "でエラー発生" && [ -n "$reason" ]; } ||
    fail "an output $target: exit $code, $(cat err.txt)"
  reasons+=("$reason")
done
[ "$(printf '%s\n' "${reasons[@]}" | sort -u | wc -l)" = 2 ] || fail "the outputs' reasons are not told apart: ${reasons[*]}"

finish
echo "windows: Japanese names, one file under four names, a folder, two at once: as they should"
echo "windows: a UTF-8 input is told the PowerShell line; outputs that do not open say why: ${reasons[*]}"
