#!/usr/bin/env bash
# Runs each line of the README's block of examples as it is written, from a
# copy of the repository's examples, with the built programs on the PATH;
# each must succeed, and each output it names must be there afterwards.
#   readme_examples_test.sh README CLI_DIR EXAMPLES_DIR
set -euo pipefail
readme=$(realpath "$1") cli_dir=$2 examples=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$examples" "$work/examples"
cd "$work"
export PATH="$cli_dir:$PATH"

. "$here/readme_examples.sh"
lines=$(readme_example_lines "$readme")
[ -n "$lines" ] || { echo "no examples found in $readme" >&2; exit 1; }
count=0
while IFS= read -r line; do
  echo "\$ $line"
  bash -euo pipefail -c "$line" >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2
    echo "failed: $line" >&2
    exit 1
  }
  for word in $line; do
    case $word in
      out/*.csv | out/*.ics) [ -s "$word" ] || { echo "no output $word from: $line" >&2; exit 1; } ;;
    esac
  done
  count=$((count + 1))
done <<<"$lines"
for made in out/weeks/week-14.csv out/weeks/week-15.csv; do
  [ -s "$made" ] || { echo "no output $made" >&2; exit 1; }
done
echo "$count examples ran"
