#!/usr/bin/env bash
# Checks that the tests pass whatever their caller gives them, as under
# cron, ssh or a container: reruns the named tests with only PATH set,
# umask 077, no controlling terminal, standard input closed and TMPDIR a
# folder of long names, and checks that they leave nothing there.
#   any_caller_test.sh PROGRAM FILTER [PROGRAM FILTER]...
set -euo pipefail
. "$(dirname "$0")/scratch.sh"
elsewhere=$scratch_parent/a-folder-of-long-names
# Open to user nobody whatever the umask, as every scratch parent is.
mkdir -m 0755 "$elsewhere"
# Where user nobody reaches the caller's TMPDIR, the tests whose child runs
# as nobody must run here too, whatever umask this script was started with.
nobody_reaches=no
if [ "$(id -u)" -eq 0 ] &&
   setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$scratch_parent" 2>/dev/null; then
  nobody_reaches=yes
fi
while [ $# -ge 2 ]; do
  program=$1 filter=$2
  shift 2
  status=0
  output=$( (umask 077 && exec setsid -w env -i PATH=/usr/bin:/bin TMPDIR="$elsewhere" \
               "$program" --gtest_filter="$filter" <&-) 2>&1) || status=$?
  printf '%s\n' "$output"
  if [ "$status" -ne 0 ]; then
    echo "FAIL: $(basename "$program") --gtest_filter=$filter under a bare caller" >&2
    exit 1
  fi
  if [ "$nobody_reaches" = yes ] && grep -q 'TMPDIR is closed to other users' <<<"$output"; then
    echo "FAIL: $(basename "$program") skipped tests because $elsewhere shuts user nobody out" >&2
    exit 1
  fi
done
left=$(ls -A "$elsewhere")
[ -z "$left" ] || { echo "FAIL: left in TMPDIR: $left" >&2; exit 1; }
echo "the tests pass under a bare caller and leave nothing in TMPDIR"
