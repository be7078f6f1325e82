#!/usr/bin/env bash
# scripts/install-deps asks for what the make command at hand needs and for
# nothing else: as root it installs exactly the missing packages, after
# apt-get update; otherwise it names them in the line to run as root, and
# fails only when a needed one is missing. The package queries, the user
# and apt-get are stand-ins here, so no package is touched.
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail
script=$1/scripts/install-deps

. "$(dirname "$0")/../support/scratch.sh"
shims=$scratch_parent/shims
mkdir "$shims"
cat >"$shims/dpkg-query" <<'SHIM'
#!/bin/sh
# dpkg-query -W -f=... PACKAGE: installed unless listed in $MISSING
for gone in $MISSING; do [ "$gone" = "$3" ] && exit 1; done
echo "install ok installed"
SHIM
cat >"$shims/id" <<'SHIM'
#!/bin/sh
echo "$FAKE_UID"
SHIM
cat >"$shims/apt-get" <<'SHIM'
#!/bin/sh
# Noted; with APT_FAILS=update or =install, that step prints 30 numbered
# lines (the cause in the 25th), dpkg's last word, and fails.
echo "$*" >>"$APT_LOG"
case "$1" in "${APT_FAILS:-none}") ;; *) exit 0 ;; esac
for n in $(seq 1 30); do
  if [ "$n" = 25 ]; then echo "apt line $n: No space left on device"; else echo "apt line $n"; fi
done
echo "E: Sub-process /usr/bin/dpkg returned an error code (1)" >&2
exit 100
SHIM
cat >"$shims/dpkg" <<'SHIM'
#!/bin/sh
# dpkg --print-foreign-architectures: none; dpkg --add-architecture: noted
[ "$1" = --add-architecture ] && echo "dpkg $*" >>"$APT_LOG"
exit 0
SHIM
chmod +x "$shims"/*

failures=0
# command | user id | missing packages | exit status | packages asked for
# (named in the line to run, or installed by apt-get) | optional ones named
cases=(
  "build|1000|||0||"
  "build|1000|libgtest-dev libvterm-dev libbenchmark-dev dpkg-dev||0||"
  "build|1000|cmake ninja-build||1|cmake ninja-build|"
  "build|1000|ninja-build||0||ninja-build"
  "build|1000|libncurses-dev locales||1|libncurses-dev|"
  "test|1000|libvterm-dev libbenchmark-dev||1|libvterm-dev|"
  "test|1000|man-db||0||man-db"
  "bench|1000|libgtest-dev libbenchmark-dev||1|libbenchmark-dev|"
  "package|1000|dpkg-dev libgtest-dev libvterm-dev||1|dpkg-dev|"
  "test|0|libgtest-dev man-db libbenchmark-dev||0|libgtest-dev man-db|"
  "build|0|libgtest-dev||0||"
  "fuzz|1000|libclang-rt-dev||1|libclang-rt-dev|"
  "test-clang|1000|clang llvm||1|clang llvm|"
  "test-i386|1000|clang llvm libgtest-dev:i386||1|libgtest-dev:i386|"
  "test-i386-clang|1000|llvm||1|llvm|"
  "test-i386|1000|libvterm-dev:i386||1|libvterm-dev:i386|"
)
for row in "${cases[@]}"; do
  IFS='|' read -r command uid missing _ status asked optional <<<"$row"
  log=$shims/apt.log
  rm -f "$log"
  set +e
  output=$(PATH="$shims:$PATH" MISSING="$missing" FAKE_UID="$uid" APT_LOG="$log" "$script" "$command" 2>&1)
  got_status=$?
  set -e
  if [ "$uid" -eq 0 ]; then
    got_asked=$(sed -n 's/.*--no-install-recommends //p' "$log" 2>/dev/null || true)
    if [ -n "$asked" ] && ! grep -v '^dpkg' "$log" | head -n 1 | grep -q '^update'; then
      echo "FAIL [$row]: apt-get update did not come first: $(cat "$log")"; failures=$((failures + 1))
    fi
  else
    got_asked=$(printf '%s\n' "$output" | sed -n 's/^  apt-get update && apt-get install -y --no-install-recommends //p')
  fi
  got_optional=$(printf '%s\n' "$output" | sed -n 's/^Optional, not installed: \(.*\) (as root.*/\1/p')
  if [ "$got_status" != "$status" ] || [ "$got_asked" != "$asked" ] || [ "$got_optional" != "$optional" ]; then
    echo "FAIL [$row]: status $got_status, asked for '$got_asked', optional '$got_optional'"
    printf '  output: %s\n' "$output"
    failures=$((failures + 1))
  fi
done

# A cross test asks for the architectures it is given.
output=$(PATH="$shims:$PATH" MISSING="g++-aarch64-linux-gnu libgtest-dev:arm64 libgtest-dev:s390x" FAKE_UID=1000 \
  APT_LOG=/dev/null CROSS_ARCHES=arm64 "$script" cross-test 2>&1 || true)
printf '%s\n' "$output" | grep -q 'install -y --no-install-recommends g++-aarch64-linux-gnu libgtest-dev:arm64$' ||
  { echo "FAIL: cross-test for arm64 alone: $output"; failures=$((failures + 1)); }

# The message names the command the user typed, not the one make runs.
output=$(PATH="$shims:$PATH" MISSING="cmake" FAKE_UID=1000 APT_LOG=/dev/null "$script" build "make demo" 2>&1 || true)
printf '%s\n' "$output" | grep -q '^make demo needs' ||
  { echo "FAIL: the message does not name make demo: $output"; failures=$((failures + 1)); }

# Another architecture's packages: root adds the architecture before apt-get update.
rm -f "$shims/apt.log"
PATH="$shims:$PATH" MISSING="libgtest-dev:i386" FAKE_UID=0 APT_LOG="$shims/apt.log" "$script" test-i386 >/dev/null 2>&1 || true
[ "$(head -n 2 "$shims/apt.log" | tr '\n' '|')" = "dpkg --add-architecture i386|update -qq|" ] ||
  { echo "FAIL: i386 packages without the architecture added first: $(cat "$shims/apt.log")"; failures=$((failures + 1)); }

# When apt-get fails, its own last lines are shown (the cause among them)
# and the failure is passed on; when it succeeds it says nothing.
for step in update install; do
  set +e
  output=$(PATH="$shims:$PATH" MISSING="libgtest-dev" FAKE_UID=0 APT_LOG=/dev/null APT_FAILS=$step \
    "$script" test 2>&1)
  got_status=$?
  set -e
  [ "$got_status" -ne 0 ] || { echo "FAIL: apt-get $step failed and install-deps did not"; failures=$((failures + 1)); }
  for line in "apt line 25: No space left on device" "apt line 30" "E: Sub-process /usr/bin/dpkg returned an error code (1)"; do
    printf '%s\n' "$output" | grep -qxF "  $line" ||
      { echo "FAIL: apt-get $step failed without '$line' shown: $output"; failures=$((failures + 1)); }
  done
  printf '%s\n' "$output" | grep -q "apt line 5$" &&
    { echo "FAIL: apt-get $step failed and more than its last lines were shown: $output"; failures=$((failures + 1)); }
done
output=$(PATH="$shims:$PATH" MISSING="libgtest-dev" FAKE_UID=0 APT_LOG=/dev/null "$script" test 2>&1)
[ "$output" = "Installing for make test: libgtest-dev" ] ||
  { echo "FAIL: apt-get succeeded and more than the installing line was shown: $output"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "${#cases[@]} cases: each command asks for what it needs"
