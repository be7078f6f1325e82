#!/usr/bin/env bash
# The package as a user gets it: unpacked into a scratch root, the program
# run from there on the example listing, its version and manual page read.
# And as Debian would take it: its dependencies, its modes and sizes, the
# shared terminal library; where hardening-check and lintian are installed
# (make repro installs them), they look at the package too.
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
depends=$(dpkg-deb -f "$deb" Depends)
# The terminal database's library is loaded shared, as Debian ships it, so
# the package depends on it.
for library in libc6 libtinfo6; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "the package does not depend on $library: $depends"
done

# The same package whatever the umask and the file system it was built on:
# directories 0755, files 0644, the program 0755, the ar members 0644, and
# Installed-Size from the files' own sizes (each rounded up to a KiB, a
# directory as one), not from what a file system gives its folders.
mode_faults=$(dpkg-deb --fsys-tarfile "$deb" | tar -tvf - | awk '
  $1 ~ /^d/ && $1 != "drwxr-xr-x" { print }
  $1 ~ /^-/ && $6 == "./usr/bin/namepik" && $1 != "-rwxr-xr-x" { print }
  $1 ~ /^-/ && $6 != "./usr/bin/namepik" && $1 != "-rw-r--r--" { print }
  $1 !~ /^[d-]/ { print }')
[ -z "$mode_faults" ] || fail "entries of the package with other modes than 0755 and 0644: $mode_faults"
control_faults=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | awk '$1 !~ /^(-rw-r--r--|drwxr-xr-x)$/')
[ -z "$control_faults" ] || fail "control members with other modes than 0644: $control_faults"
member_faults=$(ar tv "$deb" | awk '$1 != "rw-r--r--"')
[ -z "$member_faults" ] || fail "ar members of the package with other modes than 0644: $member_faults"
size=$(dpkg-deb --fsys-tarfile "$deb" | tar -tvf - | awk '
  $6 == "./" { next }
  $1 ~ /^[dl]/ { kib += 1; next }
  { kib += int(($3 + 1023) / 1024) }
  END { print kib }')
[ "$(dpkg-deb -f "$deb" Installed-Size)" = "$size" ] ||
  fail "Installed-Size is $(dpkg-deb -f "$deb" Installed-Size), the files' sizes give $size"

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
readelf -d "$program" | grep -q 'NEEDED.*\[libtinfo\.so\.6\]' ||
  fail "the program does not load libtinfo.so.6: $(readelf -d "$program" | grep NEEDED)"
[ ! -e "$root/pkg/usr/share/lintian" ] || fail "the package brings lintian overrides"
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
  # the C library's start files on Debian 12 and 13 (Scrt1.o, crti.o,
  # crtn.o) carry none, so no program linked with them does (nor
  # /usr/bin/ls), although every other part of the program has them; branch
  # protection is arm64's, and is looked for on every target by the newer
  # hardening-check. Fortified calls: the buffer sizes the program passes
  # the C library are known only at run time, so the compiler picks a
  # checked call rarely or never, although the build asks for them.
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
  # Debian's own archive checks, as a packager runs them, every tag shown
  # and none suppressed. One information tag is hardening-check's fortified
  # calls again, for the reason above: it is let through, and said, only
  # while the program imports no checked call of those lintian counts (it
  # leaves out memcpy, memset and memmove, whose checked forms the compiler
  # may pick for a fixed-size copy).
  tags=$(lintian --pedantic --display-info "$deb" 2>/dev/null | grep -v '^N:' || true)
  no_fortify="I: namepik: hardening-no-fortify-functions [usr/bin/namepik]"
  counted=/usr/share/lintian/data/binaries/hardened-functions
  checked=$(nm -D "$program" | sed -n 's/.* U __\([a-z0-9_]*\)_chk@.*/\1/p')
  counted_checked=$(grep -vE '^(#|$)' "$counted" 2>/dev/null | grep -xF -f <(printf '%s\n' "$checked" | grep .) || true)
  if grep -qxF "$no_fortify" <<<"$tags" && [ -z "$counted_checked" ]; then
    echo "lintian: $no_fortify (no call the compiler could check)"
    tags=$(grep -vxF "$no_fortify" <<<"$tags" || true)
  fi
  [ -z "$tags" ] || fail "lintian --pedantic --display-info: $tags"
fi
echo "the package installs, runs, says namepik $version and has its manual page"
