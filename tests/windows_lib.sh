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

# guide_commands GUIDE OUT: holds the guide as the package has it to what
# a Windows user needs (UTF-8 with a BOM, CR LF, nothing of its template
# left, each PowerShell command its cmd.exe one) and writes the cmd.exe
# commands of each language, one a line, to OUT.ja and OUT.en, and the
# first line that the ZIP takes instead to OUT.zip-ja and OUT.zip-en.
guide_commands() {
  /usr/bin/python3 - "$1" "$2" <<'PY' || fail "the guide: as above"
import re, sys
data = open(sys.argv[1], "rb").read()
problems = []
if not data.startswith(b"\xef\xbb\xbf"):
    problems.append("no UTF-8 byte order mark")
bare = data.replace(b"\r\n", b"")
if b"\n" in bare or b"\r" in bare or not data.endswith(b"\r\n"):
    problems.append("a line that does not end in CR LF")
left = re.findall(rb"@[A-Za-z_]+@|\{(?:no-)?[a-z]+\}", data)
if left:
    problems.append("template marks left: %r" % sorted(set(left)))
lines = data.decode("utf-8-sig").splitlines()
# A block: the indented lines from one that goes to Miravel's folder on.
blocks = []
for i, line in enumerate(lines):
    if line.startswith("  cd ") and (i == 0 or not lines[i - 1].startswith("  ")):
        block = []
        for following in lines[i:]:
            if not following.startswith("  "):
                break
            block.append(following.strip())
        blocks.append(block)
zip_cmd = [m.group(1) for m in (re.match(r"  cmd\.exe: +(cd /d .*)$", l) for l in lines) if m]
zip_ps = [m.group(1) for m in (re.match(r"  PowerShell: +(cd .*)$", l) for l in lines) if m]
if len(blocks) != 4 or len(zip_cmd) != 2 or len(zip_ps) != 2:
    problems.append("not a block of cmd.exe and one of PowerShell commands, and the ZIP's first line, "
                    "in each language")
else:
    def powershell(command):
        return re.sub(r"%(\w+)%", r"$env:\1", command.replace("cd /d ", "cd ", 1))
    for cmd, ps in [*zip(blocks[0::2], blocks[1::2]), (zip_cmd, zip_ps)]:
        if len(cmd) != len(ps):
            problems.append("PowerShell's block is not cmd.exe's")
        for c, p in zip(cmd, ps):
            if powershell(c) != p:
                problems.append("PowerShell's command is not cmd.exe's: %s" % p)
    for lang, cmd, first in zip(("ja", "en"), blocks[0::2], zip_cmd):
        open(sys.argv[2] + "." + lang, "w", encoding="utf-8").write("\n".join(cmd) + "\n")
        open(sys.argv[2] + ".zip-" + lang, "w", encoding="utf-8").write(first + "\n")
for p in problems:
    print("the guide:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
}

# run_guide PROFILE COMMANDS [FIRST]: the COMMANDS, one a line, one after
# another in one cmd.exe, as a batch file in Shift-JIS (as cmd.exe reads
# one on Japanese Windows: LC_ALL=ja_JP.UTF-8), with the user's folder
# USERPROFILE the Windows folder PROFILE, and FIRST in place of the first
# command where given. Stops at the first that fails, and says which.
run_guide() {
  local c=$WINEPREFIX/drive_c n=0 line code
  {
    printf '@set USERPROFILE=%s\r\n' "$1"
    while IFS= read -r line; do
      n=$((n + 1))
      [ "$n" = 1 ] && [ -n "${3:-}" ] && line=$3
      printf '@%s\r\n@if errorlevel 1 exit /b %d\r\n' "$line" $((100 + n))
    done <"$2"
    printf '@exit /b 0\r\n'
  } | iconv -f UTF-8 -t CP932 >"$c/guide.bat"
  "$wine" cmd /c 'C:\guide.bat' >/dev/null 2>&1 && code=0 || code=$?
  rm -f "$c/guide.bat"
  if [ "$code" -gt 100 ]; then
    n=$((code - 100))
    line=$(sed -n "${n}p" "$2")
    [ "$n" = 1 ] && [ -n "${3:-}" ] && line=$3
    fail "the guide's command $n failed: $line"
  elif [ "$code" != 0 ]; then
    fail "cmd.exe exited $code on the guide's commands"
  fi
}

# guide_made FOLDER LANGUAGE ICAL: what the guide's commands of LANGUAGE
# wrote into FOLDER (the user's folder's Miravel), ICAL 1 where the build
# has iCalendar: each file, and the schedule back from its calendar as the
# example was.
guide_made() {
  local names f
  case $2 in
    ja) names=(予定.csv アクションリスト.csv 週ごと/week-14.csv 週ごと/week-15.csv 予定.ics カレンダーから.csv) ;;
    en) names=(schedule.csv todo.csv weeks/week-14.csv weeks/week-15.csv schedule.ics from-calendar.csv) ;;
  esac
  [ "$3" = 1 ] || names=("${names[@]:0:4}")
  for f in "${names[@]}"; do
    [ -s "$1/$f" ] || fail "the guide's commands ($2) wrote no $f"
  done
  [ "$3" = 1 ] || return 0
  cmp -s "$1/${names[5]}" "$(dirname "${BASH_SOURCE[0]}")/../examples/zaurus-schedule.csv" ||
    fail "the guide's commands ($2): the schedule back from its calendar is not the example"
}
