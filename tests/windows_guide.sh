#!/usr/bin/env bash
# The guide for Windows users as the ZIP holds it: UTF-8 with a BOM, CR LF
# line ends, nothing of its template left; its PowerShell examples are its
# cmd.exe ones, and those run under Wine as they are written, in cmd.exe,
# with the ZIP's folder on the PATH and the files they name in place.
#   windows_guide.sh ZIP EXAMPLES_DIR
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"
[ $# -eq 2 ] || { usage >&2; exit 64; }
zip=$(realpath "$1") examples=$(realpath "$2")
. "$(dirname "$0")/windows_lib.sh"

mkdir "$work/zip"
python3 -m zipfile -e "$zip" "$work/zip"
package=$(find "$work/zip" -mindepth 1 -maxdepth 1 -type d)
guide=$package/README-Windows.txt
# Prints the cmd.exe examples, one a line, after checking the rest.
/usr/bin/python3 - "$guide" >"$work/examples" <<'EOF' || fail "the guide: as above"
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
text = data.decode("utf-8-sig")
# Blocks of three: cmd.exe, then PowerShell, in each language.
lines = [l.strip() for l in text.splitlines() if l.startswith("  miravel-convert --link")]
blocks = [lines[i:i + 3] for i in range(0, len(lines), 3)]
if len(blocks) != 4 or any(len(b) != 3 for b in blocks):
    problems.append("not two blocks of three examples in each language")
for cmd, ps in zip(blocks[0::2], blocks[1::2]):
    for c, p in zip(cmd, ps):
        if re.sub(r"%(\w+)%", r"$env:\1", c) != p:
            problems.append("PowerShell's example is not cmd.exe's: %s" % p)
    print("\n".join(cmd))
for p in problems:
    print("the guide:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF

# The files the examples name, in a user's folder of their own (the
# prefix's own Desktop is this machine's home). Each runs from a batch file
# in Shift-JIS, as cmd.exe reads one on Japanese Windows.
export LC_ALL=ja_JP.UTF-8
c=$WINEPREFIX/drive_c
"$wine" cmd /c exit
rm -rf "$c/Zaurus" "$c/Organizer" "$c/guide-user"
mkdir -p "$c/Zaurus" "$c/Organizer" "$c/guide-user/Desktop" "$c/guide-user/Documents/Zaurus" \
  "$c/guide-user/Documents/ザウルス"
cp "$examples/zaurus-schedule.csv" "$c/Zaurus/schedule.csv"
cp "$examples/zaurus-schedule.csv" "$c/guide-user/Documents/Zaurus/schedule.csv"
cp "$examples/zaurus-schedule.csv" "$c/guide-user/Documents/ザウルス/予定.csv"
cp "$examples/organizer-todo.csv" "$c/Organizer/todo-2024.csv"
cp "$examples/organizer-todo.csv" "$c/Organizer/todo-2025.csv"
folder=$("$wine" winepath -w "$package" 2>/dev/null | tr -d '\r')
count=0
while IFS= read -r line; do
  count=$((count + 1))
  printf '@set PATH=%s;%%PATH%%\r\n@set USERPROFILE=C:\\guide-user\r\n@%s\r\n' "$folder" "$line" |
    iconv -f UTF-8 -t CP932 >"$c/example.bat"
  "$wine" cmd /c 'C:\example.bat' >/dev/null 2>&1 || fail "exit $?: $line"
done <"$work/examples"
for made in Organizer/schedule.csv guide-user/Desktop/予定.ics guide-user/Desktop/schedule.ics \
  Zaurus/todo/todo-2024.csv Zaurus/todo/todo-2025.csv; do
  [ -s "$c/$made" ] || fail "no C:\\${made//\//\\} from the guide's examples"
done
rm -rf "$c/Zaurus" "$c/Organizer" "$c/guide-user" "$c/example.bat"

finish guide
echo "windows: the guide is UTF-8 with a BOM and CR LF, and its $count cmd.exe examples run as written"
