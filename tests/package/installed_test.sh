#!/usr/bin/env bash
# The package as a user gets it: unpacked into a scratch root, the program
# run from there on the example listing, its version and manual page read.
# Where hardening-check and lintian are installed (make repro installs
# them), they look at the package too.
# A cross build's program runs through the emulator named after them.
#   installed_test.sh BUILD_DIR VERSION EXAMPLE_LISTING ARCHITECTURE [EMULATOR...]
set -euo pipefail
build=$1 version=$2 listing=$3 architecture=${4:-$(dpkg --print-architecture)}
emulator=("${@:5}")

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"
deb=$build/namepik_${version}_${architecture}.deb
[ -f "$deb" ] || skip "no $deb: make package (make test makes it)"
[ "$build/namepik" -nt "$deb" ] && skip "$deb is older than the program: make package"

for field in Maintainer Description Section Depends; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "the package's section is not utils"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] ||
  fail "the package is for $(dpkg-deb -f "$deb" Architecture), the program for $architecture"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the package's dependencies were not computed: $(dpkg-deb -f "$deb" Depends)"

# The scratch root in the script's scratch parent (TMPDIR, where lintian
# leaves files too, is set to it); the programs' files are limited to 1 GiB.
. "$(dirname "$0")/../support/scratch.sh"
root=$scratch_parent/root
mkdir "$root"
ulimit -f $((1 << 20))
dpkg-deb -x "$deb" "$root/pkg"
program=$root/pkg/usr/bin/namepik
docs=$root/pkg/usr/share/doc/namepik
page=$root/pkg/usr/share/man/man1/namepik.1.gz

[ -x "$program" ] || fail "the package has no executable usr/bin/namepik"
[ -f "$docs/copyright" ] || fail "the package has no usr/share/doc/namepik/copyright"
cmp -s "$listing" "$docs/examples/LISTING.TXT" || fail "the package's example listing differs from examples/LISTING.TXT"
if command -v file >/dev/null; then
  file -L "$program" | grep -q ", stripped" || fail "the installed program is not stripped: $(file -L "$program")"
fi

run=("${emulator[@]}" "$program")
[ "$("${run[@]}" --help | head -n 1)" = "NAMEPIK V1.0" ] || fail "--help does not give the usage text"
answer=$("${run[@]}" --version)
[ "$answer" = "namepik $version" ] || fail "--version says '$answer', not 'namepik $version'"

mkdir "$root/run"
cp "$docs/examples/LISTING.TXT" "$root/run/"
(cd "$root/run" && "${run[@]}" listing.txt >output </dev/null)
printf '%s\r\n' COMMAND.COM AUTOEXEC.BAT CONFIG.SYS HIMEM.SYS MOUSE.COM NAMEPIK.EXE SCAN.DAT TREE.COM \
  'A:\SETUP.EXE' 'B:\GAME.EXE' '   X.COM' INSTALL.EXE WINWORD.EXE .BAT LOGIN.C >"$root/expected.lst"
cmp "$root/expected.lst" "$root/run/BADFILES.LST" || fail "BADFILES.LST is not the example's fifteen names"
[ "$(tail -c 37 "$root/run/output")" = $'All Done!   Processed  15  files(s)\r' ] ||
  fail "the run did not end with its summary: $(tail -c 80 "$root/run/output")"

gzip -t "$page" || fail "the manual page is not a sound gzip file"
gzip -dc "$page" | head -n 1 | grep -q '^\.TH NAMEPIK 1 ' || fail "the manual page does not begin with .TH NAMEPIK 1"
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$root/page.txt")
  [ -z "$warnings" ] || fail "man --warnings -l: $warnings"
  grep -q "namepik - " "$root/page.txt" || fail "the formatted page has no NAME line"
else
  echo "man is not installed: the page is not formatted"
fi
if [ "${NAMEPIK_HARDENED:-OFF}" != ON ]; then
  echo "a build without the hardening flags (sanitizers, fuzzing): hardening-check is not run"
elif command -v hardening-check >/dev/null; then
  # Some of its checks cannot pass for this program. Control-flow marks:
  # the C library's start files on Debian 12 and 13 carry none, so no
  # program linked with them does (nor /usr/bin/ls); branch protection is
  # arm64's, and is looked for on every target by the newer hardening-check.
  # Fortified calls: with Debian 12's C library every buffer size the
  # program passes it is known only at run time, so the compiler picks no
  # checked call, although the build asks for them.
  skips=(--nofortify)
  readelf -n "$program" | grep -q "IBT" || skips+=(--nocfprotection)
  usage=$(hardening-check --help 2>&1 || true)
  if grep -q -- --nobranchprotection <<<"$usage"; then
    readelf -n "$program" | grep -q "AArch64 feature: BTI" || skips+=(--nobranchprotection)
  fi
  hardening-check --quiet "${skips[@]}" "$program" >/dev/null ||
    fail "hardening-check ${skips[*]}: $(hardening-check "${skips[@]}" "$program")"
fi
if command -v lintian >/dev/null; then
  # Debian's own archive checks, as a packager runs them; the fortified
  # calls' tag for the reason above, and the terminal database's library,
  # which is linked in on purpose (src/platform/CMakeLists.txt).
  tags=$(lintian --pedantic --display-info --suppress-tags hardening-no-fortify-functions,embedded-library "$deb" 2>/dev/null |
    grep -v '^N:' || true)
  [ -z "$tags" ] || fail "lintian --pedantic: $tags"
fi
echo "the package installs, runs, says namepik $version and has its manual page"
