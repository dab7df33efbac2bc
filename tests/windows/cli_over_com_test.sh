#!/bin/sh
# varnik-cli.exe as users run it, with a "Word" to find: varnik-test-word.exe registered as
# Word.Application (in a Wine prefix of this test's own, so that the other tests still find no
# Word). The program must name Word as its engine and cut the sample through it over COM, giving
# the pieces the built-in server gives once the registration is gone.
# Usage: cli_over_com_test.sh WINE_RUN VARNIK_CLI TEST_WORD MAKE_SAMPLE
set -eu
wine_run=$1 cli=$2 server=$3 make_sample=$4
fail() { echo "FAIL: $*"; exit 1; }

export VARNIK_WINEPREFIX="${VARNIK_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/varnik/wine64}-word"
mkdir -p "$(dirname "$VARNIK_WINEPREFIX")"
exec 9>"$VARNIK_WINEPREFIX-test.lock"
flock 9

# Windows paths of this system's files: Wine's drive Z: is the root.
windows_path() { echo "Z:$1" | tr / '\\'; }
folder=$(mktemp -d)
class="{$(tr a-z A-Z </proc/sys/kernel/random/uuid)}"
classes='HKLM\Software\Classes'
unregister() {
  "$wine_run" reg delete "$classes\\Word.Application" /f >/dev/null 2>&1 || true
  "$wine_run" reg delete "$classes\\CLSID\\$class" /f >/dev/null 2>&1 || true
}
cleanup() {
  unregister
  rm -rf "$folder"
}
trap cleanup EXIT

command="\"$(windows_path "$server")\" --clsid $class --log \"$(windows_path "$folder/server.log")\""
"$wine_run" reg add "$classes\\Word.Application\\CLSID" /ve /d "$class" /f >/dev/null
"$wine_run" reg add "$classes\\CLSID\\$class\\LocalServer32" /ve /d "$command" /f >/dev/null

engine() { "$wine_run" "$cli" --version | tr -d '\r' | grep '^Engine: '; }
split() {
  mkdir "$folder/$1"
  "$wine_run" "$cli" split --every 4 --naming number --export "$(windows_path "$folder/$1")" \
    "$(windows_path "$folder/report.docx")" >"$folder/$1.log" 2>&1 ||
    fail "varnik-cli.exe split over $1: $(cat "$folder/$1.log")"
}

[ "$(engine)" = "Engine: Microsoft Word (COM)" ] || fail "with Word registered: $(engine)"
"$wine_run" "$make_sample" "$(windows_path "$folder/report.docx")" >/dev/null
split com
grep -q '^start ' "$folder/server.log" || fail "varnik-cli.exe did not start the registered server"
grep -q '^quit ' "$folder/server.log" || fail "varnik-cli.exe did not quit it: $(cat "$folder/server.log")"

unregister
[ "$(engine)" = "Engine: built-in document server" ] || fail "without Word: $(engine)"
split builtin

# The same pieces, part by part: each part's name, length and CRC (the archives' entry times
# differ).
parts() { unzip -v "$1" | awk '$7 ~ /^[0-9a-f]+$/ && NF == 8 { print $8, $1, $7 }'; }
pieces=$(cd "$folder/builtin/report" && ls)
[ -n "$pieces" ] || fail "no pieces"
[ "$(cd "$folder/com/report" && ls)" = "$pieces" ] ||
  fail "pieces over COM: $(ls "$folder/com/report"), in process: $pieces"
for piece in $pieces; do
  expected=$(parts "$folder/builtin/report/$piece")
  [ -n "$expected" ] || fail "$piece: no parts"
  [ "$(parts "$folder/com/report/$piece")" = "$expected" ] || fail "$piece differs"
done
echo PASS
