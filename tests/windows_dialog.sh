#!/usr/bin/env bash
# miravel.exe under Wine, driven from the keyboard as a user would: every
# text of its dialogs has its glyphs in the face it is drawn in, with no
# font mapped to another, and each label comes just before the control it
# names; the window "Miravel" appears; a conversion of each data type made
# through its controls gives miravel-convert's bytes; an .ics gives the
# export or, in a build without it, its message; a header mismatch empties
# the input field and leaves the focus there; a file chosen by 参照 shows
# its name, the caret at its end; the system menu, the context menu, Alt+A
# and the input field's own context menu open the About box, and Alt+H
# the help, within the screen; Alt+V and that menu open the preview of the
# input, which Escape closes.
#   windows_dialog.sh MIRAVEL_EXE WINDOWS_CONVERT_EXE LINUX_CONVERT EXAMPLES_DIR PROBE_EXE
# Needs DISPLAY (with a window manager) of 1024 × 768, WINEPREFIX, and
# xdotool.
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"
[ $# -eq 5 ] || { usage >&2; exit 64; }
exe=$(realpath "$1") wexe=$(realpath "$2") linux=$(realpath "$3") examples=$(realpath "$4") probe=$(realpath "$5")
wine=${WINE:-/usr/lib/wine/wine64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Says what a part of the test showed, when it had no failure.
passed=0
shown() { [ "$failures" = "$passed" ] && echo "windows dialog: $*"; passed=$failures; }

# The id of the first visible window whose whole name is $1, waiting up to
# $2 tenths of a second; empty when none came.
window_named() {
  local id i
  for ((i = 0; i < $2; i++)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
}

# The name of the message box that the dialog opens next (any window but
# the dialog), waiting up to ten seconds.
next_box() {
  local i id name
  for ((i = 0; i < 100; i++)); do
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
      [ "$name" != Miravel ] && { echo "$name"; return; }
    done
    sleep 0.1
  done
  echo "(no message box)"
}

start() {
  "$wine" "$exe" >/dev/null 2>&1 &
  pid=$!
  dialog=$(window_named Miravel 150)
  [ -n "$dialog" ] || { fail "no window Miravel"; return 1; }
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || xdotool windowfocus --sync "$dialog"
  sleep 0.3
}

stop() {
  xdotool key Escape
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { fail "Escape did not end the dialog"; kill "$pid"; }
  wait "$pid" 2>/dev/null || true
}

keys() { for _ in $(seq "$2"); do xdotool key "$1"; done; }

# Sets the controls from the first focus: the N-th link software and data
# type (from 0), PI-3000, the direction, then the two paths, and presses
# Enter, which is 実行.
fill_and_run() {
  local link=$1 type=$2 pi3000=$3 mode=$4 in=$5 out=$6
  keys Down $((link + 1)); xdotool key Tab
  keys Down $((type + 1)); xdotool key Tab
  [ "$pi3000" = 1 ] && xdotool key space
  xdotool key Tab
  [ "$mode" = 1 ] && xdotool key Tab
  xdotool key space
  [ "$mode" = 0 ] && xdotool key Tab
  xdotool key Tab
  xdotool type --delay 20 "$in"; xdotool key Tab
  xdotool type --delay 20 "$out"; xdotool key Return
}

# The templates as this prefix draws them, in whatever face it has.
if faces=$("$wine" "$probe" faces "$exe" 2>/dev/null | tr -d '\r'); then
  echo "$faces" | sed 's/^/windows dialog: /'
else
  fail "a text has no glyph in its face, or a label is out of its place: $faces"
fi
shown "every text of the dialogs has its glyphs; each label comes just before its control"

words=(office zdtran) types=(schedule anniversary todo) modes=(to-organizer to-zaurus)
# LINK TYPE PI3000 MODE INPUT: one of each data type, and the other link
# software.
cases=(
  "0 0 0 0 zaurus-schedule.csv"
  "0 1 0 1 organizer-anniversary.csv"
  "0 2 1 1 organizer-todo.csv"
  "1 0 0 0 zdtran-schedule.csv"
)
for c in "${cases[@]}"; do
  read -r link type pi3000 mode input <<<"$c"
  rm -f out.csv expected.csv && cp "$examples/$input" in.csv
  options=(--link="${words[$link]}" --type="${types[$type]}" --mode="${modes[$mode]}")
  [ "$pi3000" = 1 ] && options+=(--pi3000)
  "$linux" "${options[@]}" in.csv expected.csv >/dev/null
  # 入力エラー says a setting was not made: on a busy machine a key sent
  # while the dialog was still taking the focus is lost. Once more then;
  # a dialog that loses a setting by itself loses it again.
  for try in 1 2; do
    start || continue 2
    fill_and_run "$link" "$type" "$pi3000" "$mode" in.csv out.csv
    box=$(next_box)
    xdotool key Return
    [ "$box" = 入力エラー ] && [ "$try" = 1 ] && { echo "windows dialog: $input: 入力エラー, once more"; stop; continue; }
    break
  done
  [ "$box" = コンバート結果 ] || fail "$input: the message box $box"
  cmp -s out.csv expected.csv || fail "$input: not miravel-convert's bytes"
  stop
done
shown "${#cases[@]} conversions made from the keyboard give miravel-convert's bytes"

# An .ics: the export where the build has it, its message where not.
cp "$examples/zaurus-schedule.csv" in.csv && rm -f out.ics expected.ics
"$wine" "$wexe" --link=office --type=schedule --mode=to-organizer in.csv expected.ics >/dev/null 2>&1 && code=0 || code=$?
start && {
  fill_and_run 0 0 0 0 in.csv out.ics
  box=$(next_box)
  xdotool key Return
  case "$code $box" in
    "0 コンバート結果") cmp -s out.ics expected.ics || fail "the .ics is not miravel-convert's" ;;
    "6 インフォメーション") ;;
    *) fail "an .ics: miravel-convert exited $code, the dialog showed $box" ;;
  esac
  stop
}
shown "an .ics gives what miravel-convert gives (exit $code)"

# A header mismatch empties the input and focuses it: Enter there then
# finds no input, and a name typed there converts into the kept output.
cp "$examples/organizer-todo.csv" wrong.csv && cp "$examples/zaurus-schedule.csv" in.csv && rm -f out.csv
"$linux" --link=office --type=schedule --mode=to-organizer in.csv expected.csv >/dev/null
start && {
  fill_and_run 0 0 0 0 wrong.csv out.csv
  box=$(next_box); xdotool key Return
  [ "$box" = 入力ファイルエラー ] || fail "a header mismatch: the message box $box"
  sleep 0.3; xdotool key Return
  box=$(next_box); xdotool key Return
  [ "$box" = 入力エラー ] || fail "after a header mismatch, the input was not empty: $box"
  sleep 0.3; xdotool type --delay 20 in.csv; xdotool key Return
  box=$(next_box); xdotool key Return
  [ "$box" = コンバート結果 ] || fail "after a header mismatch, the input had no focus: $box"
  cmp -s out.csv expected.csv || fail "after a header mismatch, not miravel-convert's bytes"
  stop
}
shown "a header mismatch empties the input field and focuses it"

# A file chosen by 参照 shows the end of its name: the caret at the end.
long="an-input-with-a-name-longer-than-its-field-shows.csv"
cp "$examples/zaurus-schedule.csv" "$long"
start && {
  keys Tab 10; xdotool key space
  sleep 1.5; xdotool type --delay 20 "Z:$(pwd | tr / '\\')\\$long"; xdotool key Return
  sleep 1
  caret=$("$wine" "$probe" caret 2>/dev/null | tr -d '\r')
  read -r _ at _ length _ first <<<"$caret" || true
  [ -n "$at" ] && [ "$at" = "$length" ] && [ "${first:-0}" -gt 0 ] ||
    fail "after 参照 the input field shows: $caret"
  stop
}
shown "a file chosen by 参照 has the caret at the end of its name ($caret)"

# The About box from the system menu, whose last entry it is, from the
# context menu, from Alt+A and from the input field's own context menu,
# under its entries; the help from Alt+H, within the screen.
about() {
  [ -n "$(window_named 'ﾊﾞｰｼﾞｮﾝ情報 Miravel' 50)" ] || fail "$1 opened no About box"
  xdotool key Return; sleep 0.3
}
start && {
  xdotool key alt+space; sleep 0.5; xdotool key Up Return
  about "the system menu's last entry"
  xdotool key Menu; sleep 0.5; xdotool key Up Return
  about "the Menu key's context menu's last entry"
  xdotool key alt+a
  about "Alt+A"
  keys Tab 5; xdotool key shift+F10; sleep 0.5; xdotool key Up Return
  about "the input field's context menu"
  xdotool key alt+h
  help=$(window_named 'Miravel ヘルプ' 50)
  if [ -z "$help" ]; then
    fail "Alt+H opened no help"
  else
    eval "$(xdotool getwindowgeometry --shell "$help")"
    [ "$Y" -ge 0 ] && [ $((Y + HEIGHT)) -le 768 ] || fail "the help runs past the screen: ${HEIGHT} high at ${Y}"
  fi
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  stop
}
shown "the system menu, the Menu key, Alt+A and the input field's menu open the About box, Alt+H the help in sight"

# The preview of a schedule with a malformed record, from Alt+V and from
# the input field's context menu: titled with the file's name, its count
# and its first problem's line, each row as the records are, the
# malformed one with its reason; Escape closes it.
{ cat "$examples/zaurus-schedule.csv"; printf '" "," ","a,b",97/04/03,10:00:00,11:00:00,"0"\r\n'; } >marked.csv
preview_title='marked.csv — 4件・最初の問題は5行目'
expected_rows=$(printf '%s\n' "title $preview_title" "count 4" \
  "$(printf '2\t\t \t定例会議\t1997-03-15\t1997-03-15T10:00:00\t1997-03-15T11:30:00\t0')" \
  "$(printf '3\t○\t \t歯医者\t1997-03-18\t1997-03-18T16:45:00\t1997-03-18T17:15:00\t0')" \
  "$(printf '4\t\t \t花見の下見\t1997-04-02\t1997-04-02T13:00:30\t1997-04-02T15:00:00\t0')" \
  "$(printf '5\t\t\t× カンマが6個のところ7個あります\t\t\t\t')")
preview() {
  [ -n "$(window_named "$preview_title" 50)" ] || { fail "$1 opened no preview"; return; }
  rows=$("$wine" "$probe" preview 2>/dev/null | tr -d '\r')
  [ "$rows" = "$expected_rows" ] || fail "$1: the preview shows"$'\n'"$rows"
  xdotool key Escape; sleep 0.5
  [ -z "$(window_named "$preview_title" 5)" ] || fail "Escape did not close the preview opened by $1"
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
}
start && {
  keys Down 1; xdotool key Tab; keys Down 1; xdotool key Tab Tab space Tab Tab
  xdotool type --delay 20 marked.csv
  xdotool key alt+v
  preview "Alt+V"
  xdotool key shift+F10; sleep 0.5; xdotool key Up Up Return
  preview "the input field's context menu"
  stop
}
shown "Alt+V and the input field's menu open the preview, its rows as the records are; Escape closes it"

if [ "$failures" -gt 0 ]; then
  echo "windows dialog: $failures checks failed" >&2
  exit 1
fi
