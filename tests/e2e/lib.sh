# Shared steps of the end-to-end tests, sourced by the case scripts: a private X
# server, the program under test, xdotool input and pixel checks on screenshots.
# Every process started here is stopped when the script ends, however it ends.

set -euo pipefail

e2e_require_tools() {
    local tool
    for tool in Xvfb xdotool xwininfo xprop import convert od; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "skipped: $tool is not installed (./test installs it)"
            exit 77
        fi
    done
}

# In the sanitizer build, leaks inside the system libraries SDL starts are not
# ours, and a clean end says nothing on standard error.
export LSAN_OPTIONS="print_suppressions=0:suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The cases start display servers of their own. A Wayland compositor of the
# session that runs them is none of theirs, and the game would take it before
# their X server: the cases that want Wayland name their own.
unset WAYLAND_DISPLAY WAYLAND_SOCKET

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/lice-e2e.XXXXXX")
E2E_PIDS=()
E2E_WATCHDOG=
APP_PID=
APP_STATUS=

# Stops the processes last started first, so the program goes before its X
# server; one that does not end on TERM within three seconds is killed. A
# negative pid names a process group, stopped whole: a compositor with the bus
# and the helpers it started.
e2e_stop() {
    local pid=$1 i
    kill -- "$pid" 2>/dev/null || true
    for i in $(seq 30); do
        kill -0 -- "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL -- "$pid" 2>/dev/null || true
    wait "${pid#-}" 2>/dev/null || true
}

e2e_cleanup() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do e2e_stop "${E2E_PIDS[i]}"; done
    # The watchdog is no process of the case's: it is stopped apart, last.
    if [ -n "$E2E_WATCHDOG" ]; then e2e_stop "$E2E_WATCHDOG"; fi
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# What the case waits for now, for the watchdog to name.
e2e_waiting() {
    echo "$*" >"$E2E_TMP/waiting"
}

# Every wait below is bounded in seconds of real time, not in polls, which a busy
# machine makes slower. ctest gives the case its timeout in E2E_TIMEOUT: ten
# seconds before it, the watchdog says what the case was waiting for and ends
# the case and what it started, so that a case too slow fails with its reason
# instead of a bare timeout.
if [ -n "${E2E_TIMEOUT:-}" ]; then
    (
        sleep $((E2E_TIMEOUT > 20 ? E2E_TIMEOUT - 10 : 10)) >/dev/null 2>&1 &
        sleeper=$!
        trap 'kill $sleeper 2>/dev/null; exit 0' TERM
        wait $sleeper
        echo "FAIL: the case ran out of its ${E2E_TIMEOUT} s waiting for" \
            "$(cat "$E2E_TMP/waiting" 2>/dev/null || echo "its first step")" >&2
        kill -TERM $$ 2>/dev/null
        # The script hears its TERM only once the command it runs returns.
        for pid in $(ps -o pid= --ppid $$); do [ "$pid" != "$BASHPID" ] && kill -TERM "$pid" 2>/dev/null; done
    ) &
    E2E_WATCHDOG=$!
fi

# Runs a command every tenth of a second until it succeeds, for at most SECONDS
# of real time, and names WHAT it waits for to the watchdog meanwhile; returns 1
# when the command never succeeded, for the caller to say what did not come.
#   poll_until SECONDS WHAT COMMAND...
poll_until() {
    local end=$((SECONDS + $1))
    e2e_waiting "$2"
    shift 2
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$E2E_TMP/out" ]; then echo "--- program output:" >&2; cat "$E2E_TMP/out" >&2; fi
    if [ -s "$E2E_TMP/err" ]; then echo "--- program errors:" >&2; cat "$E2E_TMP/err" >&2; fi
    exit 1
}

# Starts Xvfb on a display it picks itself (-displayfd) and points DISPLAY at it.
# Without -noreset the server resets when its last client leaves, and a program
# started in that moment cannot open the display: cases that run the program
# again and again on one server would fail now and then.
start_xvfb() {
    local width=$1 height=$2
    # The server's own shell opens the file, after this one goes on: a name left
    # from an earlier server must not be read meanwhile.
    rm -f "$E2E_TMP/display"
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 3>"$E2E_TMP/display" \
        2>"$E2E_TMP/xvfb.log" &
    E2E_PIDS+=($!)
    use_display Xvfb "$E2E_TMP/xvfb.log"
}

# Waits for an X server started with -displayfd 3>"$E2E_TMP/display" to name its
# display, and points DISPLAY at it; SERVER and its LOG say what did not start.
use_display() {
    local end=$((SECONDS + 20))
    e2e_waiting "$1 to start"
    while [ "$SECONDS" -lt "$end" ]; do
        [ -s "$E2E_TMP/display" ] && break
        sleep 0.1
    done
    [ -s "$E2E_TMP/display" ] || { cat "$2" >&2; fail "$1 did not start"; }
    export DISPLAY=":$(tr -d '[:space:]' <"$E2E_TMP/display")"
}

# Starts the program; its standard output and error go to files the checks read.
start_app() {
    : >"$E2E_TMP/out"
    : >"$E2E_TMP/err"
    "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
    APP_PID=$!
    E2E_PIDS+=("$APP_PID")
}

# "R G B" of a pixel of the screen as it is now.
pixel() {
    import -window root -crop "1x1+$1+$2" +repage -depth 8 rgb:- | od -An -tu1 | xargs
}

# "R G B" of a pixel of a screenshot file. The file is decoded once into raw
# pixels beside it, read again only when its bytes change (two screenshots may
# share a time stamp): a check reads many pixels of one 4K screenshot.
pixel_of() {
    local file=$1 key width
    key=$(md5sum <"$file")
    if [ "$(cat "$file.key" 2>/dev/null)" != "$key" ]; then
        convert "$file" -depth 8 "rgb:$file.rgb"
        identify -format '%w' "$file" >"$file.width"
        echo "$key" >"$file.key"
    fi
    read -r width <"$file.width"
    od -An -tu1 -j $((($3 * width + $2) * 3)) -N3 "$file.rgb" | xargs
}

screenshot() {
    import -window root "$1"
}

# Cartridges shown on the strip of a game on a 1024 x 768 screen, counted on a
# new screenshot (left in strip.png): the strip is 4 wider than the screen and
# starts 2 left of it, its first cartridge at its width - 200, each next one 50
# to the left, and one stands where its pixel differs from the strip's beside it.
cartridges() {
    local n=0 a x
    screenshot "$E2E_TMP/strip.png"
    for a in 0 1 2 3 4 5; do
        x=$((1028 - 200 - 50 * a - 2 + 20))
        [ "$(pixel_of "$E2E_TMP/strip.png" $x 720)" != "$(pixel_of "$E2E_TMP/strip.png" $((x - 25)) 720)" ] &&
            n=$((n + 1))
    done
    echo $n
}

# Polls a pixel until it has the colour: a window that exists is not yet drawn.
wait_pixel() {
    local x=$1 y=$2 want=$3 timeout=${4:-30} got=
    local end=$((SECONDS + timeout))
    e2e_waiting "pixel ($x, $y) to be ($want)"
    while :; do
        got=$(pixel "$x" "$y")
        [ "$got" = "$want" ] && return 0
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    fail "pixel ($x, $y) is ($got), expected ($want)"
}

# Polls a pixel until it no longer has the colour, for at most `seconds`; the
# caller's own checks then say what did not come.
wait_pixel_leaves() {
    local x=$1 y=$2 colour=$3 seconds=$4
    local end=$((SECONDS + seconds))
    e2e_waiting "pixel ($x, $y) to leave ($colour)"
    while [ "$SECONDS" -lt "$end" ]; do
        [ "$(pixel "$x" "$y")" != "$colour" ] && return 0
        sleep 0.1
    done
    return 0
}

# Polls the program's output until a line matches exactly.
wait_line() {
    local line=$1 timeout=${2:-30}
    local end=$((SECONDS + timeout))
    e2e_waiting "the program to print \"$line\""
    while :; do
        grep -qxF -- "$line" "$E2E_TMP/out" && return 0
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    fail "the program did not print \"$line\""
}

# Waits for the program to end and keeps its exit status in APP_STATUS.
wait_exit() {
    local timeout=${1:-20}
    local end=$((SECONDS + timeout))
    e2e_waiting "the program to end"
    while [ "$SECONDS" -lt "$end" ]; do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "the program is still running after ${timeout} s"
    APP_STATUS=0
    wait "$APP_PID" || APP_STATUS=$?
}

# Milliseconds since a time taken from EPOCHREALTIME.
elapsed_ms() {
    awk -v from="$1" -v now="$EPOCHREALTIME" 'BEGIN { printf "%d", (now - from) * 1000 }'
}

# After the display server (WHAT) went away at SENT, from EPOCHREALTIME: the
# program ends within TIMEOUT seconds with status 1 and one line that says so.
expect_display_lost() {
    local what=$1 sent=$2 timeout=$3
    wait_exit "$timeout"
    echo "$what gone: ended with status $APP_STATUS after $(elapsed_ms "$sent") ms: $(cat "$E2E_TMP/err")"
    [ "$APP_STATUS" = 1 ] || fail "exit status $APP_STATUS when the $what went away"
    [ "$(cat "$E2E_TMP/err")" = "The game lost the connection to its display." ] ||
        fail "not the one line about the lost display"
}

# Where a colour first and last appears along a one-pixel-wide strip of a
# screenshot (geometry WxH+X+Y), as "first last" counted from the strip's start.
# Outputs that leave part of their layout uncovered give a screenshot with an
# alpha channel, which the colour is compared without.
span_of_colour() {
    local file=$1 geometry=$2 colour=$3
    convert "$file" -crop "$geometry" +repage -alpha off -depth 8 txt:- |
        awk -F'[,:]' -v want="($colour)" '
            index($0, want) { pos = $1 + $2; if (!count++) first = pos; last = pos }
            END { if (count) print first, last }'
}

# Fails unless the window WHAT, from column LEFT to RIGHT and row TOP to BOTTOM
# of a WIDTH x HEIGHT screen, lies where the toolkit centres a dialog: at half
# the space left over, rounded down, so that an odd pixel goes right and down.
check_centred() {
    local what=$1 left=$2 right=$3 width=$4 top=$5 bottom=$6 height=$7
    local across=$(((width - (right - left + 1)) / 2)) down=$(((height - (bottom - top + 1)) / 2))
    [ "$left" = "$across" ] || fail "$what not centred across: $left..$right of $width, not from $across"
    [ "$top" = "$down" ] || fail "$what not centred down: $top..$bottom of $height, not from $down"
}

# Waits until a message box shows on the middle row of a WIDTH x HEIGHT screen,
# or of a monitor of that size at (X, Y) of a larger one, checks that it is
# centred and light, and leaves its frame's columns and rows on that screen in
# BOX_LEFT, BOX_RIGHT, BOX_TOP and BOX_BOTTOM, and its screenshot in box.png.
# A screenshot may come while the frame with the box is still being laid on the
# screen part after part: a box whose frame does not yet reach below the middle
# row is looked at again.
BOX_FRAME="96,96,96"
wait_message_box() {
    local width=$1 height=$2 x=${3:-0} y=${4:-0} span=
    local end=$((SECONDS + 60))
    e2e_waiting "a message box"
    while :; do
        screenshot "$E2E_TMP/box.png"
        span=$(span_of_colour "$E2E_TMP/box.png" "${width}x1+$x+$((y + height / 2))" "$BOX_FRAME")
        if [ -n "$span" ]; then
            read -r BOX_LEFT BOX_RIGHT <<<"$span"
            read -r BOX_TOP BOX_BOTTOM <<<"$(span_of_colour "$E2E_TMP/box.png" \
                "1x${height}+$((x + BOX_LEFT + 3))+$y" "$BOX_FRAME")"
            [ "${BOX_BOTTOM:-0}" -gt $((height / 2)) ] && break
        fi
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    if [ -z "$span" ]; then
        [ -z "${E2E_SHOTS:-}" ] || { mkdir -p "$E2E_SHOTS" && cp "$E2E_TMP/box.png" "$E2E_SHOTS/no-box.png"; }
        fail "no message box on the middle row"
    fi
    echo "message box: columns $BOX_LEFT..$BOX_RIGHT, rows $BOX_TOP..$BOX_BOTTOM"
    check_centred "box" "$BOX_LEFT" "$BOX_RIGHT" "$width" "$BOX_TOP" "$BOX_BOTTOM" "$height"
    [ "$(pixel_of "$E2E_TMP/box.png" $((x + BOX_LEFT + 3)) $((y + BOX_TOP + 3)))" = "248 248 248" ] ||
        fail "box face is not light"
}

# What is wrong with the menu button whose left edge is LEFT and top TOP in a
# screenshot, nothing when it stands there: its top, bottom, left and right
# edges each have the button's face or bevel on them and black just outside.
button_problem() {
    local file=$1 left=$2 top=$3 edge x y ox oy
    for edge in "$((left + 128)) $top $((left + 128)) $((top - 1))" \
        "$((left + 40)) $((top + 98)) $((left + 40)) $((top + 99))" \
        "$left $((top + 60)) $((left - 1)) $((top + 60))" \
        "$((left + 198)) $((top + 30)) $((left + 199)) $((top + 30))"; do
        read -r x y ox oy <<<"$edge"
        [ "$(pixel_of "$file" "$x" "$y")" != "0 0 0" ] || { echo "button at $left, $top: ($x, $y) is black" && return; }
        [ "$(pixel_of "$file" "$ox" "$oy")" = "0 0 0" ] || { echo "button at $left, $top: ($ox, $oy) is not black" && return; }
    done
}

check_button() {
    local problem
    problem=$(button_problem "$@")
    [ -z "$problem" ] || fail "$problem"
}
