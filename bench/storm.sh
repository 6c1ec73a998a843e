#!/usr/bin/env bash
# How the game keeps up with a storm of input on this machine as it is loaded
# now: the end-to-end storm (ten thousand presses in ten seconds) played RUNS
# times, each after a game without input in the same run, and the countdown's
# pace and Esc's delay of both told side by side, with their ratios.
#
#   bench/storm.sh [BUILD_DIR]      (default: build; RUNS=3 unless told)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target projekt close_request watch_colour >/dev/null
for run in $(seq "${RUNS:-3}"); do
    out=$(STORM_QUIET=1 bash "$root/tests/e2e/game_e2e.sh" storm "$build/projekt" "$root/data" \
        "$build/tests/e2e/close_request" "$build/tests/e2e/watch_colour" 2>&1) || {
        echo "$out" >&2
        exit 1
    }
    quiet=$(grep '^without input:' <<<"$out")
    storm=$(grep '^storm:' <<<"$out")
    echo "run $run: $quiet"
    echo "       $storm"
    # "...went N seconds in S s; Esc showed the box after M ms" in both lines.
    awk -v q="$quiet" -v s="$storm" 'BEGIN {
        split(q, a, /went | seconds in | s;|after | ms/); split(s, b, /went | seconds in | s;|after | ms/)
        qp = a[3] / a[2]; sp = b[3] / b[2]
        printf "       a second of the countdown: %.3f s quiet, %.3f s in the storm (x%.2f);", qp, sp, sp / qp
        printf " Esc: %d ms quiet, %d ms after the storm (x%.1f)\n", a[5], b[5], b[5] / (a[5] > 0 ? a[5] : 1)
    }'
done
