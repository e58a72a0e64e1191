#!/usr/bin/env bash
# Runs each line of the README's block of examples as it is written, from a
# copy of the repository's examples, with the built programs on the PATH,
# and holds what it gives to EXPECTED: the exit code and messages of each
# line (EXPECTED/runs.txt) and every file it writes (EXPECTED/out/...),
# byte for byte, but for the day of the run, which a calendar is stamped
# with and a ToDo item with no start date starts on. With
# MIRAVEL_UPDATE_EXPECTED=1 it writes EXPECTED instead.
#   readme_examples_test.sh README CLI_DIR EXAMPLES_DIR EXPECTED
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"
[ $# -eq 4 ] || { usage >&2; exit 64; }
readme=$(realpath "$1") cli_dir=$(realpath "$2") examples=$3 expected=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$examples" "$work/examples"
cd "$work"
export PATH="$cli_dir:$PATH"
first_day=$(date +%Y%m%d)

. "$here/readme_examples.sh"
lines=$(readme_example_lines "$readme")
[ -n "$lines" ] || { echo "no examples found in $readme" >&2; exit 1; }
count=0
while IFS= read -r line; do
  status=0
  bash -euo pipefail -c "$line" >"$work/stdout" 2>"$work/stderr" || status=$?
  {
    echo "\$ $line"
    echo "exit $status"
    sed 's/^/out: /' "$work/stdout"
    sed 's/^/err: /' "$work/stderr"
  } >>"$work/runs.txt"
  count=$((count + 1))
done <<<"$lines"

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
