#!/usr/bin/env bash
# The Windows installer under Wine, silently, three times: as it comes,
# into the default folder; with /AddToPath for a user with no PATH of their
# own; and with /AddToPath into a folder of its own for a user with a PATH
# (which must come back as it was). Each time the installed files are the
# ZIP's, the Start menu, the PATH and Apps & features hold what they should,
# the installed miravel-convert converts and exports an example as the Linux
# build does (found through the PATH where it was added), the guide's
# commands run as they are written where it installs by default, and after
# the uninstaller and a restart nothing is left of it: the files and both
# registry hives are as they were.
#   windows_installer.sh SETUP_EXE ZIP LINUX_CONVERT EXAMPLES_DIR
set -euo pipefail
. "$(dirname "$0")/../scripts/lib.sh"
[ $# -eq 4 ] || { usage >&2; exit 64; }
setup=$(realpath "$1") zip=$(realpath "$2") linux=$(realpath "$3") examples=$(realpath "$4")
. "$(dirname "$0")/windows_lib.sh"
settle() { "$wineserver" -w; }
# One value of the registry as `reg query` shows it, or nothing.
reg_value() {
  "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'
}

mkdir "$work/zip"
python3 -m zipfile -e "$zip" "$work/zip"
package=$(find "$work/zip" -mindepth 1 -maxdepth 1 -type d)
for name in miravel-convert.exe README-Windows.txt LICENSE.txt help.html examples/zaurus-schedule.csv; do
  [ -f "$package/$name" ] || fail "the ZIP has no $name"
done
exports_calendar "$package/miravel-convert.exe" && ical=1 || ical=0
guide_commands "$package/README-Windows.txt" "$work/guide"

# What the user has, to hold what is left against (after a restart, where
# asked, which takes away the uninstaller's copy of itself): the files of
# drive C, of the temporary folder only the files (NSIS leaves its empty
# folder there), and both hives without their timestamps and without the
# device classes, which Wine writes afresh as it starts its drivers.
snapshot() {
  [ "${1:-}" != restart ] || "$wine" wineboot -r
  settle
  (cd "$WINEPREFIX" && find drive_c -path 'drive_c/users/*/Temp' -prune -o -print | sort &&
    find drive_c/users/*/Temp -type f | sort &&
    for hive in user.reg system.reg; do
      awk '/^\[/ { sub(/\] [0-9]+$/, "]"); devices = index($0, "[System\\\\CurrentControlSet\\\\Control\\\\Class") == 1 }
           !devices && !/^#time=/' "$hive"
    done)
}

mkdir "$work/run"
cp "$examples/zaurus-schedule.csv" "$work/run/in.csv"
schedule=(--link=office --type=schedule --mode=to-organizer --run-date=2026-12-20)
"$linux" "${schedule[@]}" "$work/run/in.csv" "$work/run/expected.csv" >/dev/null
"$linux" "${schedule[@]}" "$work/run/in.csv" "$work/run/expected.ics" >/dev/null

# cycle NAME USER_PATH [INSTALLER ARGUMENTS...]
cycle() {
  local name=$1 user_path=$2 dir added=0
  shift 2
  case " $* " in *" /AddToPath "*) added=1 ;; esac
  # What the last uninstaller left is the start when the user's PATH stays.
  if [ -f "$work/after" ] && [ "$user_path" = "$last_user_path" ]; then
    mv "$work/after" "$work/before"
  elif [ -n "$user_path" ]; then
    "$wine" reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$user_path" /f >/dev/null
    snapshot >"$work/before"
  else
    "$wine" reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1 || true
    snapshot >"$work/before"
  fi
  last_user_path=$user_path

  "$wine" "$setup" /S "$@" || fail "$name: the installer exited $?"
  local key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Miravel'
  local windir
  windir=$(reg_value "$key" InstallLocation)
  [ -n "$windir" ] || { fail "$name: no InstallLocation in Apps & features"; return; }
  dir=$("$wine" winepath -u "$windir" 2>/dev/null | tr -d '\r')
  (cd "$dir" && find . -mindepth 1 | sort) >"$work/installed" || { fail "$name: nothing in $dir"; return; }
  (cd "$package" && find . -mindepth 1 && echo ./uninstall.exe) | sort >"$work/packed"
  diff "$work/packed" "$work/installed" >&2 || fail "$name: the installed files are not the ZIP's"
  diff -r "$package" "$dir" -x uninstall.exe >/dev/null || fail "$name: the installed files' bytes are not the ZIP's"

  [ "$(reg_value "$key" DisplayName)" = Miravel ] || fail "$name: DisplayName"
  [ "$(reg_value "$key" DisplayVersion)" = "$version" ] || fail "$name: DisplayVersion is not $version"
  [ -n "$(reg_value "$key" Publisher)" ] || fail "$name: no Publisher"
  [ "$(reg_value "$key" UninstallString)" = "\"$windir\\uninstall.exe\"" ] || fail "$name: UninstallString"
  local quiet size kb
  quiet=$(reg_value "$key" QuietUninstallString)
  [ "$quiet" = "\"$windir\\uninstall.exe\" /S" ] || fail "$name: QuietUninstallString is $quiet"
  size=$(reg_value "$key" EstimatedSize)
  kb=$(($(find "$dir" -type f -exec cat {} + | wc -c) / 1024))
  [ -n "$size" ] && [ $((size)) -ge $((kb - 8)) ] && [ $((size)) -le $((kb + 8)) ] ||
    fail "$name: EstimatedSize $size, not about $kb"

  local want=$user_path program="$windir\miravel-convert.exe"
  if [ "$added" = 1 ]; then
    want=${user_path:+$user_path;}$windir
    program=miravel-convert
  fi
  [ "$(reg_value 'HKCU\Environment' Path)" = "$want" ] || fail "$name: the user's PATH is not \"$want\""

  local menu
  menu=$(cd "$WINEPREFIX" && echo drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs/Miravel)
  (cd "$WINEPREFIX/$menu" 2>/dev/null && ls | sort) >"$work/menu" || true
  { [ ! -f "$dir/miravel.exe" ] || echo Miravel.lnk; echo "Miravel のアンインストール.lnk"; echo "Miravel ヘルプ.lnk"; } |
    sort >"$work/menu-expected"
  diff "$work/menu-expected" "$work/menu" >&2 || fail "$name: the Start-menu entries"

  rm -f "$work/run"/out.*
  (cd "$work/run" && "$wine" cmd /c "$program" "${schedule[@]}" in.csv out.csv >/dev/null &&
    "$wine" cmd /c "$program" "${schedule[@]}" in.csv out.ics >/dev/null) ||
    fail "$name: the installed $program exited $?"
  cmp -s "$work/run/out.csv" "$work/run/expected.csv" || fail "$name: the installed program converts otherwise"
  cmp -s "$work/run/out.ics" "$work/run/expected.ics" || fail "$name: the installed program exports otherwise"

  # The guide's commands as they are written, where it installs by default.
  if [ "$name" = "as it comes" ]; then
    local lang
    for lang in ja en; do
      rm -rf "$WINEPREFIX/drive_c/guide-$lang"
      mkdir "$WINEPREFIX/drive_c/guide-$lang"
      run_guide "C:\\guide-$lang" "$work/guide.$lang"
      guide_made "$WINEPREFIX/drive_c/guide-$lang/Miravel" "$lang" "$ical"
      rm -rf "$WINEPREFIX/drive_c/guide-$lang"
    done
    guide_ran=1
  fi

  local uninstaller=${quiet% /S}
  "$wine" "${uninstaller//\"/}" /S && settle || fail "$name: the uninstaller exited $?"
  snapshot restart >"$work/after"
  if ! diff "$work/before" "$work/after" >"$work/left"; then
    echo "$name: left after uninstalling and a restart:" >&2
    head -n 40 "$work/left" >&2
    fail "$name: the uninstaller left something"
  fi
}

version=$(basename "$setup")
version=${version#miravel-}
version=${version%-setup.exe}
# The installer speaks the user's language: Japanese here. Wine renames
# its fonts when the language changes: a session in Japanese does that
# before the first look.
settle
export LC_ALL=ja_JP.UTF-8
"$wine" cmd /c exit && settle
last_user_path=
"$wine" wineboot -r
cycle "as it comes" ""
cycle "with /AddToPath" "" /AddToPath
cycle "with /AddToPath beside a PATH" 'C:\Tools;C:\Program Files\Other' /AddToPath '/D=C:\Miravel'
[ "${guide_ran:-0}" = 1 ] || fail "the guide's commands never ran where it installs"

finish installer
echo "windows: installed, run and uninstalled three times, nothing left"
