#!/usr/bin/env bash
# Builds, then runs the whole test suite several times on a busy machine: twice as many busy
# processes as processor cores run beside it. Reports each run's result, duration and load
# average; exits non-zero when any run failed.
#   tools/busy-check.sh [RUNS]     (default 5; BUILD_DIR as for tools/build.sh)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
build="${BUILD_DIR:-$top/build}"
"$top/tools/build.sh"
export QT_QPA_PLATFORM=offscreen

busy=()
stop_busy() {
    local pid
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${busy[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    busy=()
}
trap stop_busy EXIT
trap 'exit 130' INT TERM

loops=$((2 * $(nproc)))
for ((i = 0; i < loops; i++)); do
    (while :; do :; done) &
    busy+=("$!")
done
echo "busy-check: $loops busy processes beside $runs run(s) of the suite"

load() { cut -d' ' -f1-3 /proc/loadavg; }
failed=0
summary=()
for ((run = 1; run <= runs; run++)); do
    log="$build/busy-check-run$run.log"
    start=$(date +%s%N)
    if ctest --test-dir "$build" --output-on-failure -j 4 --timeout 300 >"$log" 2>&1; then
        result=passed
    else
        result=FAILED
        failed=1
    fi
    seconds=$((($(date +%s%N) - start) / 1000000000))
    line=$(printf 'run %d: %s in %d s, load average %s' "$run" "$result" "$seconds" "$(load)")
    summary+=("$line")
    echo "$line"
    if [[ $result == FAILED ]]; then
        grep -E '^\s+[0-9]+ - ' "$log" || true
        echo "  (log: $log)"
    fi
done
stop_busy
echo "busy-check summary:"
printf '  %s\n' "${summary[@]}"
exit "$failed"
