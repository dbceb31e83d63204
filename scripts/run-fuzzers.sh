#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a number of seconds and
# prints one line of figures per target (runs, runs a second, CPU seconds). A
# finding (crash, undefined behaviour, leak, timeout) keeps its input under
# <build>/artifacts/ and makes the exit status 1.
#
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]
#
# With targets named (fuzz_csv ...), only those run.
#
# FUZZ_CPUS="2,3" runs the targets side by side, each pinned to one of the
# listed cores (so that long runs leave the other cores to everyone else);
# without it they run one after the other on any core.
set -uo pipefail

build=${1:?build dir}
seconds=${2:?seconds}
shift 2
only=("$@")
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/artifacts" "$build/logs"

run_one() {
  local bin=$1 cpu=$2
  local name
  name=$(basename "$bin")
  mkdir -p "$build/corpus/$name"
  local seeds=()
  [ -d "$root/tests/fuzz/corpus/$name" ] && seeds=("$root/tests/fuzz/corpus/$name")
  local pin=()
  [ -n "$cpu" ] && pin=(taskset -c "$cpu")
  # A target's own driver flags (say, a shorter -max_len) beside its source; '#' lines say why.
  local flags=()
  [ -f "$root/tests/fuzz/$name.flags" ] &&
    read -r -a flags <<<"$(grep -v '^#' "$root/tests/fuzz/$name.flags" | tr '\n' ' ')"
  local log="$build/logs/$name.log"
  # The CPU time the target got: on a shared machine a pinned core is not all its own.
  local TIMEFORMAT='%U %S'
  { time "${pin[@]}" "$bin" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=2048 \
    "${flags[@]}" -artifact_prefix="$build/artifacts/$name-" "$build/corpus/$name" "${seeds[@]}" >"$log" 2>&1; } \
    2>"$build/logs/$name.cpu"
  local status=$?
  local runs rate corpus cpu
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  corpus=$(find "$build/corpus/$name" -type f | wc -l)
  cpu=$(awk 'NF == 2 { printf "%.0f", $1 + $2 }' "$build/logs/$name.cpu")
  if [ "$status" -eq 0 ]; then
    printf '%-20s %12s runs  %8s/s  cpu %5s s  corpus %6s  no finding\n' "$name" "${runs:-?}" "${rate:-?}" \
      "${cpu:-?}" "$corpus"
  else
    printf '%-20s %12s runs  %8s/s  cpu %5s s  corpus %6s  FINDING (status %s), see %s\n' "$name" "${runs:-?}" \
      "${rate:-?}" "${cpu:-?}" "$corpus" "$status" "$log"
    grep -m 3 -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | sed 's/^/    /'
  fi
  echo "$status" >"$build/logs/$name.status"
  return "$status"
}

bins=()
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $(basename "$f") "* ]]; then continue; fi
  bins+=("$f")
done
[ ${#bins[@]} -gt 0 ] || { echo "run-fuzzers: no target in $build/fuzz" >&2; exit 1; }
echo "fuzz: ${#bins[@]} targets, $seconds s each"

rm -f "$build"/logs/*.status
if [ -n "${FUZZ_CPUS:-}" ]; then
  IFS=',' read -r -a cpus <<<"$FUZZ_CPUS"
  next=0
  for bin in "${bins[@]}"; do
    # One target per listed core at a time; they all run equally long, so the
    # core freed first is the next one in turn.
    while [ "$(jobs -rp | wc -l)" -ge ${#cpus[@]} ]; do
      wait -n
    done
    run_one "$bin" "${cpus[$((next % ${#cpus[@]}))]}" &
    next=$((next + 1))
  done
  wait
else
  for bin in "${bins[@]}"; do
    run_one "$bin" ""
  done
fi
# Every target must have run to its end without a finding.
failed=0
for bin in "${bins[@]}"; do
  status=$(cat "$build/logs/$(basename "$bin").status" 2>/dev/null || echo missing)
  [ "$status" = 0 ] || failed=1
done
exit "$failed"
