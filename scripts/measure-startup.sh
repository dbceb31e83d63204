#!/usr/bin/env bash
# Start-up as a player meets it: a whole new process, from its launch to the
# first frame on the stage map (the `ui-state 2` trace line), each run with a
# fresh save folder, so that the first-start save is written too.
# Usage: measure-startup.sh [RUNS] [mode flags: --headless (default) or --offscreen]
# Prints one time per run in ms, then the median, the spread and the load.
set -euo pipefail
runs=${1:-30}
shift || true
[ $# -gt 0 ] || set -- --headless
game=${VELLORA:-$(cd "$(dirname "$0")/.." && pwd)/build/release/vellora}
[ -x "$game" ] || { echo "measure-startup: no game at $game (make build first)" >&2; exit 2; }

# Microseconds from bash itself: no process of its own to start.
now_us() { echo "${EPOCHREALTIME/./}"; }
times=()
for ((i = 1; i <= runs; ++i)); do
    save=$(mktemp -d "${TMPDIR:-/tmp}/vellora-startup-XXXXXX")
    start=$(now_us)
    # The game runs on after the map; its stderr is read until the map's line, the rest dropped.
    seen=$({ "$game" --trace --frames 300 --save-dir "$save" "$@" 2>&1 >/dev/null || true; } |
        while IFS= read -r line; do
            if [ "$line" = "trace: ui-state 2" ]; then
                now_us
                cat >/dev/null
                break
            fi
        done)
    rm -rf "$save"
    [ -n "$seen" ] || { echo "measure-startup: run $i never reached the stage map" >&2; exit 1; }
    us=$((seen - start))
    times+=("$us")
    printf 'run %d: %d.%03d ms\n' "$i" $((us / 1000)) $((us % 1000))
done

sorted=($(printf '%s\n' "${times[@]}" | sort -n))
n=${#sorted[@]}
pick() { local i=$(($1 * (n - 1) / 100)); echo "${sorted[$i]}"; }
fmt() { printf '%d.%d' $(($1 / 1000)) $((($1 % 1000) / 100)); }
echo "startup to the stage map, $n runs: median $(fmt "$(pick 50)") ms," \
    "10th-90th percentile $(fmt "$(pick 10)")-$(fmt "$(pick 90)") ms, min $(fmt "${sorted[0]}")," \
    "max $(fmt "${sorted[$((n - 1))]}"); load average $(cut -d' ' -f1-3 /proc/loadavg)"
