#!/usr/bin/env bash
# Runs the README's commands that install Miravel (the blocks marked
# "run by: tests/readme_install.sh") as they are written, one after
# another from the repository's root, as a reader who has run scripts/run:
# man and the manuals in the build, the install under /usr/local and its
# undo, the Debian packages built, installed and purged. After each it
# checks what the command did: the manual shows, the installed programs
# run and find their calendar module, the undo leaves /usr/local as it
# was, the packages are installed and then gone. A "sudo" before a command
# is left out as root, as the README says; apt's question is answered yes,
# as a reader would. It changes the system: for a machine of its own (CI's).
#   readme_install.sh README
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"
[ $# -eq 1 ] || { usage >&2; exit 64; }
readme=$(realpath "$1")
. "$MIRAVEL_ROOT/tests/readme_blocks.sh"
lines=$(readme_blocks "$readme" tests/readme_install.sh)
[ -n "$lines" ] || { echo "no install commands found in $readme" >&2; exit 1; }
as_root "Installing needs root."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$MIRAVEL_ROOT"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

files_under_local() { find /usr/local -not -type d | sort; }
# converts PROGRAM: an example converted and exported, as the build does.
converts() {
  local schedule=(--link=office --type=schedule --mode=to-organizer --run-date=2026-12-20)
  "$1" "${schedule[@]}" examples/zaurus-schedule.csv "$work/out.csv" >/dev/null &&
    "$1" "${schedule[@]}" examples/zaurus-schedule.csv "$work/out.ics" >/dev/null &&
    build/release/cli/miravel-convert "${schedule[@]}" examples/zaurus-schedule.csv "$work/expected.csv" >/dev/null &&
    build/release/cli/miravel-convert "${schedule[@]}" examples/zaurus-schedule.csv "$work/expected.ics" >/dev/null &&
    cmp -s "$work/out.csv" "$work/expected.csv" && cmp -s "$work/out.ics" "$work/expected.ics"
}
installed() { dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q '^install ok installed$'; }

# What each command must have done, by the command (without its comment).
check() {
  case $1 in
    "sudo apt-get install man-db")
      command -v man >/dev/null || fail "$1 gave no man" ;;
    "man build/release/cli/miravel-convert.1" | "man build/release/app/miravel.1")
      grep -q "^NAME" "$work/stdout" && grep -q "miravel" "$work/stdout" || fail "$1 shows no manual" ;;
    "sudo cmake --install build/release")
      [ -s build/release/install_manifest.txt ] || fail "$1 wrote no install_manifest.txt"
      while IFS= read -r f; do [ -e "$f" ] || fail "$1: $f is not there"; done <build/release/install_manifest.txt
      converts /usr/local/bin/miravel-convert || fail "the installed miravel-convert converts otherwise"
      /usr/local/bin/miravel --version | grep -qx "miravel [0-9.]*" || fail "the installed miravel does not start" ;;
    "sudo xargs -d '\n' rm < build/release/install_manifest.txt")
      files_under_local >"$work/after"
      diff "$work/before" "$work/after" >&2 || fail "$1 left /usr/local otherwise than it was" ;;
    "scripts/package") ;;
    "sudo apt install ./build/release/"*)
      installed miravel-convert && installed miravel || fail "$1 installed not both packages"
      converts /usr/bin/miravel-convert || fail "the packaged miravel-convert converts otherwise"
      /usr/bin/miravel --version | grep -qx "miravel [0-9.]*" || fail "the packaged miravel does not start" ;;
    "sudo apt purge miravel miravel-convert")
      ! installed miravel && ! installed miravel-convert && [ ! -e /usr/bin/miravel-convert ] ||
        fail "$1 left the packages" ;;
    *) fail "nothing checks what this command does: $1" ;;
  esac
}

files_under_local >"$work/before"
while IFS= read -r line; do
  command=$line
  [ "${#ROOT[@]}" -gt 0 ] || command=${command#sudo }
  echo "readme: $command"
  status=0
  bash -c "$command" <<<y >"$work/stdout" 2>"$work/stderr" || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 20 "$work/stderr" >&2
    fail "exit $status: $line"
    continue
  fi
  check "$(sed -E 's/ +#.*$//' <<<"$line")"
done <<<"$lines"

if [ "$failures" -gt 0 ]; then
  echo "readme: $failures install checks failed" >&2
  exit 1
fi
echo "readme: the install commands ran as written, and each did what it says"
