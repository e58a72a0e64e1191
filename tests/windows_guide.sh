#!/usr/bin/env bash
# The guide for Windows users as the ZIP holds it: UTF-8 with a BOM, CR LF
# line ends, nothing of its template left; its PowerShell commands are its
# cmd.exe ones; and those of each language run under Wine as they are
# written, one after another in one cmd.exe, from the ZIP unpacked into the
# user's Downloads, on the examples it ships, and write what they say.
#   windows_guide.sh ZIP
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"
[ $# -eq 1 ] || { usage >&2; exit 64; }
zip=$(realpath "$1")
. "$(dirname "$0")/windows_lib.sh"

mkdir "$work/zip"
python3 -m zipfile -e "$zip" "$work/zip"
package=$(find "$work/zip" -mindepth 1 -maxdepth 1 -type d)
exports_calendar "$package/miravel-convert.exe" && ical=1 || ical=0
guide_commands "$package/README-Windows.txt" "$work/guide"
finish guide

export LC_ALL=ja_JP.UTF-8
c=$WINEPREFIX/drive_c
"$wine" cmd /c exit
for lang in ja en; do
  profile=$c/guide-$lang
  rm -rf "$profile" && mkdir -p "$profile/Downloads"
  cp -r "$package" "$profile/Downloads/"
  run_guide "C:\\guide-$lang" "$work/guide.$lang" "$(cat "$work/guide.zip-$lang")"
  guide_made "$profile/Miravel" "$lang" "$ical"
  rm -rf "$profile"
done

finish guide
echo "windows: the guide is UTF-8 with a BOM and CR LF, and its cmd.exe commands run as written on the ZIP"
