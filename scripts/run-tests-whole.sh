#!/usr/bin/env bash
# Runs each test binary of a build whole in one process, then once more in a
# shuffled order, so that a test that passes only alone or only after another
# fails here (ctest runs each test in a process of its own and never shows it).
# Usage: run-tests-whole.sh [BUILD_DIR] [SEED]   (default build/release, a random seed)
# Prints the seed; a failing shuffled run is replayed with it. The binaries'
# own logging (stderr) goes to BUILD_DIR/whole-runs/.
set -uo pipefail
dir=${1:-build/release}
seed=${2:-$((RANDOM * 32768 + RANDOM))}
mapfile -t binaries < <(find "$dir" -maxdepth 2 -name '*_tests' -type f -perm -u+x | sort)
[ ${#binaries[@]} -gt 0 ] || { echo "run-tests-whole: no test binaries under $dir" >&2; exit 2; }
logs=$dir/whole-runs
mkdir -p "$logs"

status=0
# run NAME LABEL ARGS...: one run of a binary, its stderr kept apart.
run() {
    local binary=$1 label=$2
    shift 2
    local name log
    name=$(basename "$binary")
    log=$logs/$name-$label.log
    echo "== $name, $label"
    if ! "$binary" --gtest_brief=1 "$@" 2>"$log"; then
        echo "run-tests-whole: $name fails $label (its stderr: $log)" >&2
        status=1
    fi
}

echo "run-tests-whole: shuffle seed $seed"
for binary in "${binaries[@]}"; do
    run "$binary" whole
    run "$binary" shuffled --gtest_shuffle --gtest_random_seed="$seed"
done
[ $status -eq 0 ] || echo "run-tests-whole: replay a shuffled run with --gtest_shuffle --gtest_random_seed=$seed" >&2
exit $status
