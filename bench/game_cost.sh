#!/usr/bin/env bash
# What the real game costs as a player runs it: the time from start to the first
# menu frame, the CPU of 10 s in the menu and of 10 s of play at 1920 x 1080, and
# the resident memory in play. In Xvfb, or with --wayland natively on Wayland in
# a headless sway that draws in software (pixman), as a compositor without a
# graphics card does.
#
#   bench/game_cost.sh [--wayland [--scale S]] [BUILD_DIR]   (default: build, configured in Release)
#   GAME=OTHER/projekt bench/game_cost.sh ...       (another build of the game, same yardsticks)
#
# In Xvfb the first frame is timed against bench/empty_window, the least SDL2
# program that shows one full-screen frame, started alternately with the game
# (STARTS times each, 7 unless told) and with D-Bus switched off; the game runs
# with the environment it is given, so `dbus-run-session bench/game_cost.sh`
# times it with a session bus. The memory in play is also measured at 3840 x 2160.
#
# With --scale S the output is 3840 x 2160 at scale S (2: a 4K panel at 200 %),
# the game laid out in its units and drawn at its real pixels.
#
# On Wayland the first frame is timed the same way against bench/shm_window, the
# least client that shows one full-screen frame through one wl_shm buffer; both
# are seen on the screen through grim. It also tells whether an EGL or GL
# library is mapped into the game in play, and how many buffers the game makes
# from its start through a few seconds of play (counted in a start of its own,
# with the protocol traced).
#
# CPU comes from /proc/PID/stat (user + system, in clock ticks) and, finer, from
# the scheduler's nanoseconds of every thread; the display server's own CPU is
# shown beside it, since every frame the game sends is copied again by it. Play
# is measured with the pointer still, then moving 60 times a second, as a
# player's hand moves it.
#
# Each line with a target says whether it is met. The script reports; it fails
# only when it cannot measure. The figures of time and CPU depend on how busy
# the machine is: the load average at the start and the end is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wayland=
scale=
if [ "${1:-}" = --wayland ]; then
    wayland=yes
    shift
    if [ "${1:-}" = --scale ]; then
        scale=$2
        shift 2
    fi
fi
build=$(cd "${1:-$root/build}" && pwd)
width=1920
height=1080
# The output's real pixels; the game's screen is their units.
device_width=$width
device_height=$height
if [ -n "$scale" ]; then
    device_width=3840
    device_height=2160
    width=$(awk -v n="$device_width" -v s="$scale" 'BEGIN { printf "%d", n / s }')
    height=$(awk -v n="$device_height" -v s="$scale" 'BEGIN { printf "%d", n / s }')
fi
starts=${STARTS:-7}
seconds=10

# GAME=PATH times another build of the game beside this build's yardsticks.
game=${GAME:-$build/projekt}
if [ -n "$wayland" ]; then
    cmake --build "$build" --target projekt plug_pointer shm_window >/dev/null
    source "$root/tests/e2e/sway.sh"
    missing=$(sway_missing_tool)
    [ -z "$missing" ] || { echo "$missing is not installed (./test installs it)" >&2 && exit 1; }
else
    cmake --build "$build" --target projekt first_frame empty_window >/dev/null
fi
probe=$build/bench/first_frame
empty=$build/bench/empty_window
[ -z "$wayland" ] || empty=$build/bench/shm_window

tmp=$(mktemp -d "${TMPDIR:-/tmp}/game-cost.XXXXXX")
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    [ -z "$wayland" ] || sway_tidy
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# An Xvfb of the size given, on a display of its own choosing, in $server and $DISPLAY.
start_xvfb() {
    rm -f "$tmp/display"
    Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    server=$!
    server_name=Xvfb
    pids+=("$server")
    for _ in $(seq 100); do
        [ -s "$tmp/display" ] && break
        sleep 0.1
    done
    [ -s "$tmp/display" ] || { cat "$tmp/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"
}

if [ -n "$wayland" ]; then
    SWAY_TMP=$tmp
    if [ -n "$scale" ]; then
        sway_start "$device_width" "$device_height" "output * scale $scale"
    else
        sway_start "$width" "$height"
    fi
    server=$SWAY_PID
    server_name=sway
    pids+=("$server")
    sway_wait || exit 1
    sway_plug_pointer "$build/tests/e2e/plug_pointer" "$width" "$height" || exit 1
    pids+=("$POINTER_PID")
    mkdir -m 0700 "$tmp/game-run"
    pixel() { sway_pixel "$@"; }
    pointer() { pointer_to "$@"; }
    click() { click_at "$@"; }
else
    # The game takes a Wayland compositor of the session before the X server started here.
    unset WAYLAND_DISPLAY WAYLAND_SOCKET
    start_xvfb "$width" "$height"
    pixel() {
        import -window root -crop "1x1+$1+$2" +repage -depth 8 rgb:- | od -An -tu1 | xargs
    }
    pointer() { xdotool mousemove "$1" "$2"; }
    click() { xdotool mousemove "$1" "$2" click 1; }
fi

# The menu's first plate, and a point of the strip that comes up with a game.
plate_x=$((width / 2))
plate_y=120
strip_x=30
strip_y=$((height - 48))

ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
# Printed whole: awk would print a sum past 2^31 as 2.5e+09.
nanoseconds() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# Starts the game, or the program given; leaves its pid in $pid and the time to
# its first frame in $first_ms. The probe watches the X server; on Wayland the
# screenshots that look for the frame take a few milliseconds each, for the
# game and for the yardstick alike, which the time includes.
launch() {
    if [ -n "$wayland" ]; then
        local from=$EPOCHREALTIME
        [ $# -gt 0 ] || set -- "$game"
        (cd "$root/data" && exec env -u DISPLAY SDL_VIDEODRIVER=wayland XDG_RUNTIME_DIR="$tmp/game-run" \
            DBUS_SESSION_BUS_ADDRESS=disabled: "$@") 2>"$tmp/game.err" &
        pid=$!
        pids+=("$pid")
        for _ in $(seq 400); do
            [ "$(pixel "$plate_x" "$plate_y")" = "153 153 153" ] && break
            kill -0 "$pid" 2>/dev/null || { cat "$tmp/game.err" >&2; exit 1; }
            sleep 0.005
        done
        [ "$(pixel "$plate_x" "$plate_y")" = "153 153 153" ] || { echo "no menu within 20 s" >&2; exit 1; }
        first_ms=$(awk -v from="$from" -v now="$EPOCHREALTIME" 'BEGIN { printf "%d", (now - from) * 1000 }')
        return
    fi
    [ $# -gt 0 ] || set -- "$game"
    (cd "$root/data" && exec "$probe" "$plate_x" "$plate_y" 999999 "$@") >"$tmp/probe" 2>"$tmp/probe.err" || {
        cat "$tmp/probe.err" >&2
        exit 1
    }
    pid=$(awk '/^pid / { print $2 }' "$tmp/probe")
    pids+=("$pid")
    first_ms=$(awk '/^first frame/ { print $4 }' "$tmp/probe")
}

end_launched() {
    kill "$pid" 2>/dev/null || true
    # On Wayland the game is our child, which lingers until waited for.
    wait "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
}

# The CPU the game (ticks and nanoseconds) and the display server (ticks) use
# over $seconds, as "TICKS NS SERVER_TICKS".
cpu_over_seconds() {
    local t=$(ticks "$pid") n=$(nanoseconds "$pid") x=$(ticks "$server")
    sleep "$seconds"
    echo "$(($(ticks "$pid") - t)) $(($(nanoseconds "$pid") - n)) $(($(ticks "$server") - x))"
}

median_of() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
fastest_of() { printf '%s\n' "$@" | sort -n | head -1; }

# Clicks the start button of the launched game and waits for the strip.
start_a_game() {
    click "$plate_x" 150
    for _ in $(seq 100); do
        [ "$(pixel "$strip_x" "$strip_y")" != "0 0 0" ] && break
        sleep 0.1
    done
    [ "$(pixel "$strip_x" "$strip_y")" != "0 0 0" ] || { echo "the game did not start" >&2; exit 1; }
    pointer "$plate_x" $((strip_y / 2))
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# Time to the first menu frame, over several starts (the first warms the caches);
# each start of the game follows one of the yardstick.
times=()
empty_times=()
for i in $(seq "$starts"); do
    if [ -z "$wayland" ]; then
        launch env DBUS_SESSION_BUS_ADDRESS=disabled: "$empty" 999999
    else
        launch "$empty" 999999 stay
    fi
    empty_times+=("$first_ms")
    end_launched
    launch
    times+=("$first_ms")
    end_launched
done
median=$(median_of "${times[@]}")
fastest=$(fastest_of "${times[@]}")

# One game, measured at rest in the menu and then in play.
launch
# Keys and clicks go where the pointer is when no window manager hands out the focus.
pointer 50 50
sleep 1
read -r menu_ticks menu_ns server_menu <<<"$(cpu_over_seconds)"

start_a_game
sleep 1
read -r play_ticks play_ns server_play <<<"$(cpu_over_seconds)"
rss=$(rss_kb "$pid")
gl_libraries=$(awk '$6 ~ /lib(EGL|GL|GLX|GLESv2|gallium|glapi)[^\/]*$|_dri\.so$/ { n = split($6, p, "/"); print p[n] }' \
    "/proc/$pid/maps" | sort -u | xargs)
if [ -z "$wayland" ]; then
    # The pointer going round over the field meanwhile, moved by one xdotool.
    moves=$(awk -v n=$((seconds * 60)) -v w="$width" -v h="$height" 'BEGIN {
        for (i = 0; i < n; i++)
            printf "mousemove %d %d sleep 0.0166 ", w / 2 + 300 * cos(i / 20), h / 2 + 200 * sin(i / 20) }')
    # shellcheck disable=SC2086
    xdotool $moves &
    mover=$!
    pids+=("$mover")
    read -r moving_ticks moving_ns server_moving <<<"$(cpu_over_seconds)"
    wait "$mover" 2>/dev/null || true
fi
kill -0 "$pid" || { echo "the game ended during play" >&2; exit 1; }
end_launched

# The buffers of the window's size the game makes on Wayland, from its start
# through 3 s of play.
if [ -n "$wayland" ]; then
    launch env WAYLAND_DEBUG=client "$game"
    pointer 50 50
    start_a_game
    sleep 3
    end_launched
    # Only the window's own: a cursor's images are buffers too, of a few pixels.
    buffers=$(grep -cE -- "-> .*\\(new id wl_buffer@[0-9]+, ([0-9]+, )?$device_width, $device_height," \
        "$tmp/game.err" || true)
fi

# The memory in play on a 4K screen.
if [ -z "$wayland" ]; then
    kill "$server" && wait "$server" 2>/dev/null || true
    width=3840
    height=2160
    plate_x=$((width / 2))
    strip_y=$((height - 48))
    start_xvfb "$width" "$height"
    launch
    pointer 50 50
    start_a_game
    sleep 2
    rss_4k=$(rss_kb "$pid")
    kill -0 "$pid" || { echo "the game ended during play" >&2; exit 1; }
    end_launched
    width=1920
    height=1080
fi

hz=$(getconf CLK_TCK)
# "met" or "NOT MET" for VALUE against the highest value allowed.
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t ? "met" : "NOT MET") }'; }
percent() { awk -v ns="$1" -v s="$seconds" 'BEGIN { printf "%.2f", ns / (s * 1e7) }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
if [ -n "$wayland" ]; then
    echo "The game natively on Wayland, in a headless sway drawing with pixman, at ${device_width} x" \
        "${device_height}${scale:+ at scale $scale (${width} x ${height} units)} ($(nproc) cores; clock ticks of 1/$hz s)"
    play_target=2
else
    echo "The game in Xvfb at ${width} x ${height} ($(nproc) cores; clock ticks of 1/$hz s)," \
        "session bus: ${DBUS_SESSION_BUS_ADDRESS:-none}"
    play_target=0.5
fi
echo "load average at the start: $load_before; at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'first menu frame:   median %s ms, fastest %s ms of %d starts   (target <= 300 ms: %s)\n' \
    "$median" "$fastest" "$starts" "$(verdict "$median" 300)"
empty_median=$(median_of "${empty_times[@]}")
if [ -z "$wayland" ]; then
    printf 'empty window:       median %s ms, fastest %s ms of %d starts (no D-Bus)\n' \
        "$empty_median" "$(fastest_of "${empty_times[@]}")" "$starts"
    ratio_target=1.0
else
    printf 'one wl_shm buffer:  median %s ms, fastest %s ms of %d starts (bench/shm_window)\n' \
        "$empty_median" "$(fastest_of "${empty_times[@]}")" "$starts"
    ratio_target=1.2
fi
ratio=$(awk -v g="$median" -v e="$empty_median" 'BEGIN { printf "%.2f", g / e }')
printf 'game / yardstick:   %s   (target <= %s: %s)\n' "$ratio" "$ratio_target" "$(verdict "$ratio" "$ratio_target")"
printf 'menu, %d s at rest: %d ticks, %.1f ms CPU = %s %% of a core; %s %d ticks   (target 0 ticks: %s)\n' \
    "$seconds" "$menu_ticks" "$(awk -v n="$menu_ns" 'BEGIN { print n / 1e6 }')" "$(percent "$menu_ns")" \
    "$server_name" "$server_menu" "$(verdict "$menu_ticks" 0)"
printf 'play, %d s:         %d ticks, %.1f ms CPU = %s %% of a core; %s %d ticks   (target <= %s %%: %s)\n' \
    "$seconds" "$play_ticks" "$(awk -v n="$play_ns" 'BEGIN { print n / 1e6 }')" "$(percent "$play_ns")" \
    "$server_name" "$server_play" "$play_target" "$(verdict "$(percent "$play_ns")" "$play_target")"
[ -n "$wayland" ] ||
    printf 'play, pointer moving: %d ticks, %.1f ms CPU = %s %% of a core; %s %d ticks   (target <= %s %%: %s)\n' \
        "$moving_ticks" "$(awk -v n="$moving_ns" 'BEGIN { print n / 1e6 }')" "$(percent "$moving_ns")" \
        "$server_name" "$server_moving" "$play_target" "$(verdict "$(percent "$moving_ns")" "$play_target")"
if [ -n "$wayland" ]; then
    # A scaled 4K output holds as many pixels as an unscaled 4K screen on X11.
    rss_target=64
    [ -z "$scale" ] || rss_target=100
    printf 'resident in play:   %s MB   (target <= %s MB: %s)\n' "$(megabytes "$rss")" "$rss_target" \
        "$(verdict "$(megabytes "$rss")" "$rss_target")"
    printf 'EGL/GL mapped:      %s   (target none: %s)\n' "${gl_libraries:-none}" \
        "$([ -z "$gl_libraries" ] && echo met || echo NOT MET)"
    printf 'buffers made:       %s from the start through 3 s of play   (target <= 2: %s)\n' "$buffers" \
        "$(verdict "$buffers" 2)"
else
    printf 'resident in play:   %s MB at 1920 x 1080 (target <= 48 MB: %s), %s MB at 3840 x 2160 (target <= 100 MB: %s)\n' \
        "$(megabytes "$rss")" "$(verdict "$(megabytes "$rss")" 48)" "$(megabytes "$rss_4k")" \
        "$(verdict "$(megabytes "$rss_4k")" 100)"
fi
