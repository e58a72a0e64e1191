#!/usr/bin/env bash
# Runs the README's blocks of examples as they are written (those marked
# "run by: readme_examples": the PATH set, the examples, the import), one
# line after another in one shell, in a folder laid out as the repository's
# root with its examples and the built programs in build/release, and
# holds what they give to EXPECTED: the exit code and messages of each line
# (EXPECTED/runs.txt) and every file they write (EXPECTED/out/...), byte
# for byte, but for the day of the run, which a calendar is stamped with
# and a ToDo item with no start date starts on. Fails too on a block of the
# README's that nothing runs. With MIRAVEL_UPDATE_EXPECTED=1 it writes
# EXPECTED instead.
#   readme_examples_test.sh README CLI_DIR EXAMPLES_DIR EXPECTED
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"
[ $# -eq 4 ] || { usage >&2; exit 64; }
readme=$(realpath "$1") cli_dir=$(realpath "$2") examples=$3 expected=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/readme_blocks.sh"
unrun=$(readme_unrun "$readme")
[ -z "$unrun" ] || { echo "$unrun" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/build/release"
cp -r "$examples" "$root/examples"
ln -s "$cli_dir" "$root/build/release/cli"
first_day=$(date +%Y%m%d)

lines=$(readme_blocks "$readme" readme_examples)
[ -n "$lines" ] || { echo "no examples found in $readme" >&2; exit 1; }
# In a shell of their own, which what a line sets (the PATH) lasts in.
count=$(
  cd "$root"
  count=0
  while IFS= read -r line; do
    status=0
    eval "$line" >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?
    {
      echo "\$ $line"
      echo "exit $status"
      sed 's/^/out: /' "$work/stdout"
      sed 's/^/err: /' "$work/stderr"
    } >>"$work/runs.txt"
    count=$((count + 1))
  done <<<"$lines"
  found=$(command -v miravel-convert || true)
  [ "$found" = "$root/build/release/cli/miravel-convert" ] ||
    { echo "the examples ran ${found:-no miravel-convert}, not the one the README puts on the PATH" >&2; exit 1; }
  echo "$count"
)
cd "$root"

# The day of the run is not held to, nor the next where the run went past
# midnight: a calendar's stamp, and a Zaurus date at a line's end (YY/MM/DD).
for day in "$first_day" "$(date +%Y%m%d)"; do
  zaurus_day=$(date -d "$day" +%y/%m/%d)
  find out -name '*.ics' -exec sed -i "s/^DTSTAMP:${day}T/DTSTAMP:<run date>T/" {} +
  find out -name '*.csv' -exec env LC_ALL=C sed -i "s#,${zaurus_day}\r\$#,<run date>\r#" {} +
done

if [ "${MIRAVEL_UPDATE_EXPECTED:-0}" = 1 ]; then
  rm -rf "$expected"
  mkdir -p "$expected"
  cp "$work/runs.txt" "$expected/runs.txt"
  cp -r out "$expected/out"
  echo "$count examples written to $expected"
  exit 0
fi
diff -u "$expected/runs.txt" "$work/runs.txt"
diff -r "$expected/out" out >&2 || { echo "the examples wrote other files or bytes than $expected/out" >&2; exit 1; }
echo "$count examples ran, each as expected"
