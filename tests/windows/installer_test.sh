#!/bin/sh
# varnik-setup.exe under Wine as an administrator uses it: a silent install into Program Files
# with its Start-menu entry, the installed varnik-cli.exe cutting a document with the user's
# config.ini beside it and its results in its own folder (where they go unless told otherwise),
# then a silent uninstall that takes what was installed and leaves config.ini and the results.
# Usage: installer_test.sh WINE_RUN SETUP_EXE MAKE_SAMPLE_EXE VERSION
set -eu
wine_run=$1 setup=$2 make_sample=$3 version=$4
fail() { echo "FAIL: $*"; exit 1; }

prefix=${VARNIK_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/varnik/wine64}
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnik'
installed="$prefix/drive_c/Program Files/Varnik"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Varnik"

# Windows paths of this system's files: Wine's drive Z: is the root.
windows_path() { echo "Z:$1" | tr / '\\'; }
has_key() { "$wine_run" reg query "$key" >/dev/null 2>&1; }

folder=$(mktemp -d)
# Two runs at once would install into the same folder of the prefix.
exec 9>"$prefix-installer.lock"
flock 9
# The prefix is the tests' own; still, a Varnik found there (a killed run's) is reported, not
# removed.
[ ! -e "$installed" ] && [ ! -e "$menu" ] || fail "the prefix has a Varnik already: $installed"
cleanup() {
  # The prefix as it was, also after a failure; everything removed here the test made.
  rm -rf "$installed" "$menu" "$folder"
  "$wine_run" reg delete "$key" /f >/dev/null 2>&1 || true
}
trap cleanup EXIT

"$wine_run" "$setup" /S || fail "varnik-setup.exe /S ended with $?"
files=$(ls "$installed" | tr '\n' ' ')
[ "$files" = "uninstall.exe varnik-cli.exe varnik.exe " ] || fail "installed: '$files'"
[ -f "$menu/Varnik.lnk" ] || fail "no Start-menu entry in $menu"
entry=$("$wine_run" reg query "$key" | tr -d '\r') || fail "no uninstall entry $key"
for value in "DisplayVersion    REG_SZ    $version" \
  "QuietUninstallString    REG_SZ    \"C:\\Program Files\\Varnik\\uninstall.exe\" /S"; do
  case $entry in *"$value"*) ;; *) fail "the uninstall entry lacks '$value': $entry" ;; esac
done

# The installed program, with the user's settings beside it: pieces named by their pages, in
# the program's folder, where the window program puts them when no export folder is chosen.
"$wine_run" "$make_sample" "$(windows_path "$folder/report.docx")" >/dev/null
printf '[SETTING]\r\nEP=C:\\Program Files\\Varnik\\\r\nEM=1\r\n' >"$installed/config.ini"
"$wine_run" "$installed/varnik-cli.exe" split --every 4 "$(windows_path "$folder/report.docx")" \
  >"$folder/split.log" 2>&1 || fail "varnik-cli.exe split: $(cat "$folder/split.log")"
pieces=$(ls "$installed/report" | LC_ALL=C sort | tr '\n' ' ')
[ "$pieces" = "[13]-[13].docx [1]-[4].docx [5]-[8].docx [9]-[12].docx " ] ||
  fail "pieces: '$pieces' ($(cat "$folder/split.log"))"

# The uninstaller copies itself to the temporary folder, starts the copy pointed at the installed
# folder and ends at once; the test runs that copy itself, so that it can wait for it. The folder
# goes unquoted to the end of the command line, as the uninstaller reads it: so in two arguments.
cp "$installed/uninstall.exe" "$folder/uninstall.exe"
"$wine_run" "$folder/uninstall.exe" /S '_?=C:\Program' 'Files\Varnik' ||
  fail "uninstall.exe /S ended with $?"
[ -d "$installed" ] || fail "the uninstaller took the program's folder with config.ini and the results"
left=$(cd "$installed" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
kept="./config.ini ./report/.varnik-output ./report/[13]-[13].docx ./report/[1]-[4].docx"
kept="$kept ./report/[5]-[8].docx ./report/[9]-[12].docx "
[ "$left" = "$kept" ] || fail "left in the program's folder: '$left'"
[ ! -e "$menu" ] || fail "the Start-menu entry is left: $(ls -R "$menu")"
! has_key || fail "the uninstall entry is left"
echo PASS
