#!/bin/sh
# The Debian package as a user meets it: made by cpack from the build, its control fields, then
# `dpkg -i`, the installed varnik-cli cutting a document, `dpkg -r`, and nothing of it left.
# It changes the system's package database, so it needs root and a system without a varnik of
# its own: otherwise it is skipped (exit 77) rather than replace what it did not install.
# Usage: debian_package_test.sh CPACK BUILD_DIR VERSION MAKE_SAMPLE
set -eu
cpack=$1 build=$2 version=$3 make_sample=$4
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

[ "$(id -u)" = 0 ] || skip "dpkg -i needs root"
command -v dpkg-deb >/dev/null || skip "no dpkg"
state() { dpkg-query -W -f='${db:Status-Status}' varnik 2>/dev/null || true; }
case $(state) in
  "" | not-installed) ;;
  *) skip "a varnik package is on this system already ($(state))" ;;
esac

folder=$(mktemp -d)
installed=no
cleanup() {
  # A failure halfway must not leave the test's package on the system.
  if [ $installed = yes ]; then dpkg --purge varnik >/dev/null 2>&1 || true; fi
  rm -rf "$folder"
}
trap cleanup EXIT

"$cpack" -G DEB -B "$folder/pkg" --config "$build/CPackConfig.cmake" >"$folder/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$folder/cpack.log")"
deb=$(ls "$folder"/pkg/*.deb)
[ "$(basename "$deb")" = "varnik_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "package file $(basename "$deb")"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = varnik ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
depends=$(field Depends)
recommends=$(field Recommends)
case " $recommends," in *" libreoffice-writer,"*) ;; *) fail "Recommends: $recommends" ;; esac
# LibreOffice is recommended only: its UNO libraries, which the programs link, may be needed.
case $depends in *libreoffice*) fail "Depends names LibreOffice: $depends" ;; esac

# The files of the installed tree, owned by root, and nothing else.
listing=$(dpkg-deb -c "$deb")
files=$(echo "$listing" | awk '$1 !~ /^d/ {print substr($6, 2)}' | sort)
expected=$(printf '%s\n' /usr/bin/varnik /usr/bin/varnik-cli /usr/share/applications/varnik.desktop \
  /usr/share/icons/hicolor/256x256/apps/varnik.png /usr/share/man/man1/varnik-cli.1 | sort)
[ "$files" = "$expected" ] || fail "files in the package:
$files"
owners=$(echo "$listing" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "owners in the package: $owners"

# dpkg would overwrite a file no package owns without a word: leave such a system alone.
for f in $files; do [ ! -e "$f" ] || skip "$f is there already"; done
dirs=$(echo "$listing" | awk '$1 ~ /^d/ {print substr($6, 2)}' | sed 's|/$||' | grep . || true)
new_dirs=""
for d in $dirs; do [ -d "$d" ] || new_dirs="$new_dirs $d"; done

installed=yes
dpkg -i "$deb" >"$folder/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$folder/dpkg.log")"
[ "$(state)" = installed ] || fail "after dpkg -i the package is '$(state)'"

# Every library the programs link comes from a package the package depends on.
for program in /usr/bin/varnik /usr/bin/varnik-cli; do
  ldd "$program" | grep -q 'not found' && fail "$program: $(ldd "$program" | grep 'not found')"
  for lib in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$program" | awk -v lib="$lib" '$1 == lib {print $3}')
    # By pattern: with merged /usr, dpkg knows a library under /lib or /usr/lib, not both.
    owner=$(dpkg -S "*/$(basename "$(dirname "$path")")/$lib" 2>/dev/null | head -n1 | cut -d: -f1)
    [ -n "$owner" ] || fail "no package owns $path"
    case ", $depends," in
      *", $owner "* | *", $owner,"*) ;;
      *) fail "$program links $lib of $owner, which Depends lacks: $depends" ;;
    esac
  done
done

# The installed varnik-cli, run by a user, cuts a generated 13-page document.
home=$folder/home
mkdir -p "$home"
"$make_sample" "$home/report.docx" >/dev/null
chmod 755 "$folder"
chown -R nobody:nogroup "$home"
shown=$(/usr/bin/varnik-cli --version | head -n1)
case $shown in
  "varnik-cli $version" | "varnik-cli $version ("*")") ;;
  *) fail "--version printed '$shown'" ;;
esac
setpriv --reuid=nobody --regid=nogroup --clear-groups -- env -i PATH=/usr/bin:/bin HOME="$home" \
  XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  varnik-cli split --every 4 --naming range --export "$home/out" "$home/report.docx" \
  >"$folder/split.log" 2>&1 || fail "varnik-cli split: $(cat "$folder/split.log")"
pieces=$(ls "$home/out/report" | LC_ALL=C sort | tr '\n' ' ')
[ "$pieces" = "[13]-[13].docx [1]-[4].docx [5]-[8].docx [9]-[12].docx " ] ||
  fail "pieces: '$pieces' ($(cat "$folder/split.log"))"

dpkg -r varnik >"$folder/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$folder/dpkg.log")"
installed=no
[ "$(state)" = not-installed ] || [ -z "$(state)" ] || fail "after dpkg -r the package is '$(state)'"
for f in $files $new_dirs; do [ ! -e "$f" ] || fail "$f is left after dpkg -r"; done
echo PASS
