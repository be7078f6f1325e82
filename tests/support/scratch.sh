# Sourced by the tests' shell scripts and scripts/run-fuzz: the script's
# scratch parent, made and locked as tests/support/scratch.cc makes a test
# process's (see there), in $scratch_parent. TMPDIR is set to it for
# everything the script starts, and it is removed when the script exits;
# if the script is killed, the next test process removes it.
scratch_parent=$(mktemp -d "$(realpath "${TMPDIR:-/tmp}")/npXXXXXX")
chmod 0755 "$scratch_parent"
# Held by the script and every program it starts, for their lives.
exec {scratch_lock}>"$scratch_parent/.namepik-test-run.new"
flock "$scratch_lock"
mv "$scratch_parent/.namepik-test-run.new" "$scratch_parent/.namepik-test-run"
trap 'rm -rf "$scratch_parent"' EXIT
export TMPDIR=$scratch_parent
