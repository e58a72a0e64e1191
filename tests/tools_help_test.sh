#!/usr/bin/env bash
# Every script and tool answers --help with its usage and does nothing
# else: each runnable script of scripts/, bench/ and tests/ (a file that
# starts with #!), and each program named after ROOT. Each runs in an
# empty folder with an empty home and must exit 0, print its usage, which
# names it, on stdout and nothing on stderr, and leave both folders empty
# (no package installed, no build begun, no file written).
#   tools_help_test.sh ROOT [PROGRAM...]
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"
[ $# -ge 1 ] || { usage >&2; exit 64; }
root=$(realpath "$1")
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

tools=()
for f in "$root"/scripts/* "$root"/bench/* "$root"/tests/*; do
  [ -f "$f" ] && [ "$(head -c 2 "$f")" = "#!" ] && tools+=("$f")
done
[ "${#tools[@]}" -gt 0 ] || { echo "no scripts found under $root" >&2; exit 1; }

for tool in "${tools[@]}" "$@"; do
  # Through the interpreter its first line names: not every script is
  # executable, and Debian's python3 is the one the scripts are for.
  case $(head -n 1 "$tool" 2>/dev/null | tr -d '\0') in
    "#!"*python3*) run=(/usr/bin/python3 "$tool") ;;
    "#!"*bash*) run=(bash "$tool") ;;
    *) run=("$tool") ;;
  esac
  name=${tool##*/}
  rm -rf "$work/cwd" "$work/home" && mkdir "$work/cwd" "$work/home"
  status=0
  (cd "$work/cwd" && HOME=$work/home timeout 60 "${run[@]}" --help) >"$work/out" 2>"$work/err" </dev/null ||
    status=$?
  [ "$status" = 0 ] || fail "$name --help exited $status: $(head -c 300 "$work/err")"
  grep -qF "${name%.exe}" "$work/out" || fail "$name --help printed no usage naming it: $(head -c 300 "$work/out")"
  [ ! -s "$work/err" ] || fail "$name --help wrote to stderr: $(head -c 300 "$work/err")"
  [ -z "$(find "$work/cwd" "$work/home" -mindepth 1)" ] || fail "$name --help left files behind"
done
if [ "$failures" -gt 0 ]; then
  echo "tools: $failures --help checks failed" >&2
  exit 1
fi
echo "tools: each answers --help with its usage and does nothing else"
