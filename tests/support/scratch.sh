# Makes and locks the sourcing script's scratch parent in $scratch_parent,
# as tests/support/scratch.cc does for a test process, and points TMPDIR at
# it. Removes it when the script exits; the next test process removes it
# if the script is killed. Sourced by the tests' scripts and scripts/run-fuzz.
scratch_parent=$(mktemp -d "$(realpath "${TMPDIR:-/tmp}")/npXXXXXX")
chmod 0755 "$scratch_parent"
# Held by the script and every program it starts, for their lives.
exec {scratch_lock}>"$scratch_parent/.namepik-test-run.new"
flock "$scratch_lock"
mv "$scratch_parent/.namepik-test-run.new" "$scratch_parent/.namepik-test-run"
trap 'rm -rf "$scratch_parent"' EXIT
export TMPDIR=$scratch_parent
