#!/usr/bin/env bash
# What the real game costs as a player runs it, in Xvfb at 1920 x 1080: the time
# from start to the first menu frame, the CPU of 10 s in the menu and of 10 s of
# play, and the resident memory in play.
#
#   bench/game_cost.sh [BUILD_DIR]      (default: build, configured in Release)
#
# CPU comes from /proc/PID/stat (user + system, in clock ticks) and, finer, from
# the scheduler's nanoseconds of every thread; Xvfb's own CPU is shown beside it,
# since every frame the game sends is copied again by the server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
width=1920
height=1080
starts=${STARTS:-7}
seconds=10

cmake --build "$build" --target projekt first_frame >/dev/null
game=$build/projekt
probe=$build/bench/first_frame

tmp=$(mktemp -d "${TMPDIR:-/tmp}/game-cost.XXXXXX")
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"

# The menu's first plate, and a point of the strip that comes up with a game.
plate_x=$((width / 2))
plate_y=120
strip_x=30
strip_y=$((height - 48))

ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
nanoseconds() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
pixel() {
    import -window root -crop "1x1+$1+$2" +repage -depth 8 rgb:- | od -An -tu1 | xargs
}

# Starts the game through the probe; leaves its pid in $pid and the time to its
# first menu frame in $first_ms.
launch() {
    (cd "$root/data" && exec "$probe" "$plate_x" "$plate_y" 999999 "$game") >"$tmp/probe" 2>"$tmp/probe.err" || {
        cat "$tmp/probe.err" >&2
        exit 1
    }
    pid=$(awk '/^pid / { print $2 }' "$tmp/probe")
    pids+=("$pid")
    first_ms=$(awk '/^first frame/ { print $4 }' "$tmp/probe")
}

# The CPU the game (ticks and nanoseconds) and Xvfb (ticks) use over $seconds,
# as "TICKS NS XVFB_TICKS".
cpu_over_seconds() {
    local t=$(ticks "$pid") n=$(nanoseconds "$pid") x=$(ticks "$xvfb")
    sleep "$seconds"
    echo "$(($(ticks "$pid") - t)) $(($(nanoseconds "$pid") - n)) $(($(ticks "$xvfb") - x))"
}

# Time to the first menu frame, over several starts (the first warms the caches).
times=()
for i in $(seq "$starts"); do
    launch
    times+=("$first_ms")
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
fastest=$(echo "$sorted" | head -1)

# One game, measured at rest in the menu and then in play.
launch
# Keys and clicks go where the pointer is when no window manager hands out the focus.
xdotool mousemove 50 50
sleep 1
read -r menu_ticks menu_ns xvfb_menu <<<"$(cpu_over_seconds)"

xdotool mousemove "$plate_x" 150 click 1
for _ in $(seq 100); do
    [ "$(pixel "$strip_x" "$strip_y")" != "0 0 0" ] && break
    sleep 0.1
done
[ "$(pixel "$strip_x" "$strip_y")" != "0 0 0" ] || { echo "the game did not start" >&2; exit 1; }
xdotool mousemove "$plate_x" $((height / 2))
sleep 1
read -r play_ticks play_ns xvfb_play <<<"$(cpu_over_seconds)"
rss=$(rss_kb "$pid")
kill -0 "$pid" || { echo "the game ended during play" >&2; exit 1; }

hz=$(getconf CLK_TCK)
percent() { awk -v ns="$1" -v s="$seconds" 'BEGIN { printf "%.2f", ns / (s * 1e7) }'; }
echo "The game in Xvfb at ${width} x ${height} ($(nproc) cores; clock ticks of 1/$hz s)"
printf 'first menu frame:   median %s ms, fastest %s ms of %d starts   (target <= 300 ms)\n' \
    "$median" "$fastest" "$starts"
printf 'menu, %d s at rest: %d ticks, %.1f ms CPU = %s %% of a core; Xvfb %d ticks   (target 0 ticks)\n' \
    "$seconds" "$menu_ticks" "$(awk -v n="$menu_ns" 'BEGIN { print n / 1e6 }')" "$(percent "$menu_ns")" \
    "$xvfb_menu"
printf 'play, %d s:         %d ticks, %.1f ms CPU = %s %% of a core; Xvfb %d ticks   (target <= 0.8 %%)\n' \
    "$seconds" "$play_ticks" "$(awk -v n="$play_ns" 'BEGIN { print n / 1e6 }')" "$(percent "$play_ns")" \
    "$xvfb_play"
printf 'resident in play:   %.1f MB   (target < 64 MB)\n' "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
