# Shared steps for a headless Wayland compositor: sway on wlroots' headless back
# end with software rendering, its XWayland, a pointer, keys and screenshots.
# Sourced by the Wayland end-to-end cases and by bench/game_cost.sh; the caller
# gives a private folder in SWAY_TMP and stops SWAY_PID, POINTER_PID and
# KEYBOARD_PID itself, then calls sway_tidy.

SWAY_TOOLS=(sway swaymsg grim wtype Xwayland xhost jq setpriv)

# sway refuses to run as root: root runs it as this user, made when missing.
SWAY_USER=lice-wayland

sway_missing_tool() {
    local tool
    for tool in "${SWAY_TOOLS[@]}"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$tool" && return; }
    done
}

# Starts sway with one output of WIDTH x HEIGHT, or SWAY_OUTPUTS outputs (each
# after the first set up by the configuration LINES given), and keeps its pid in
# SWAY_PID, which leads a process group of its own with what sway starts;
# sway_wait then waits until it answers.
sway_start() {
    local width=$1 height=$2 run=$SWAY_TMP/sway-run
    shift 2
    local as_user=()
    mkdir -m 0700 "$run"
    if [ "$(id -u)" = 0 ]; then
        # Two cases starting at once must not both add the user.
        flock "${TMPDIR:-/tmp}/lice-wayland-user.lock" sh -c \
            "id -u $SWAY_USER >/dev/null 2>&1 || useradd --system --no-create-home --home-dir /nonexistent \
             --shell /usr/sbin/nologin $SWAY_USER"
        chown "$SWAY_USER:" "$run"
        # The user reaches its folder through ours, but reads nothing else in it.
        chmod o+x "$SWAY_TMP"
        as_user=(setpriv "--reuid=$SWAY_USER" "--regid=$SWAY_USER" --clear-groups --)
    fi
    # No bar and no wallpaper: a grey desktop with nothing on it but our windows.
    printf 'output HEADLESS-1 mode %dx%d position 0 0\nxwayland enable\n' "$width" "$height" >"$run/config"
    [ $# = 0 ] || printf '%s\n' "$@" >>"$run/config"
    (cd / && exec setsid "${as_user[@]}" env -i PATH="$PATH" HOME="$run" XDG_RUNTIME_DIR="$run" \
        WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS="${SWAY_OUTPUTS:-1}" WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        DBUS_SESSION_BUS_ADDRESS=disabled: sway --config "$run/config") >"$SWAY_TMP/sway.log" 2>&1 &
    SWAY_PID=$!
}

# Waits until sway answers, for half a minute at most (named to lib.sh's watchdog
# where a case runs it), and points WAYLAND_DISPLAY (an absolute path, so that any
# user reaches it) and SWAYSOCK at it. Returns 1 with sway's log on stderr when it
# does not come up.
sway_wait() {
    local run=$SWAY_TMP/sway-run end=$((SECONDS + 30))
    [ "$(type -t e2e_waiting)" = function ] && e2e_waiting "sway to start"
    while :; do
        SWAYSOCK=$(compgen -G "$run/sway-ipc.*.sock" || true)
        WAYLAND_DISPLAY=$(compgen -G "$run/wayland-*[0-9]" || true)
        export SWAYSOCK WAYLAND_DISPLAY
        [ -n "$SWAYSOCK" ] && [ -n "$WAYLAND_DISPLAY" ] && swaymsg -t get_version >/dev/null 2>&1 && return 0
        kill -0 "$SWAY_PID" 2>/dev/null && [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    cat "$SWAY_TMP/sway.log" >&2
    return 1
}

# Prints the X display of sway's XWayland, which it starts on the first client,
# and lets us in when sway runs as another user.
sway_xwayland_display() {
    local run=$SWAY_TMP/sway-run end=$((SECONDS + 30))
    local grant=
    [ "$(id -u)" = 0 ] && grant="xhost +si:localuser:root >/dev/null &&"
    # sway splits its commands at ';' and ',': the shell line has neither.
    swaymsg -q exec "$grant echo \$DISPLAY >$run/display.new && mv $run/display.new $run/display"
    [ "$(type -t e2e_waiting)" = function ] && e2e_waiting "XWayland to start"
    while :; do
        [ -s "$run/display" ] && cat "$run/display" && return 0
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    echo "XWayland did not start" >&2
    return 1
}

# Plugs our virtual pointer (see plug_pointer.cpp) into the seat of an output of
# WIDTH x HEIGHT, and keeps its pid in POINTER_PID. It moves and clicks as a
# mouse does, with the device's own events, until the script's end closes its
# input.
sway_plug_pointer() {
    local program=$1 width=$2 height=$3 said=
    coproc POINTER { exec "$program" "$width" "$height" 2>"$SWAY_TMP/pointer.err"; }
    POINTER_PID=$!
    read -r -t 5 said <&"${POINTER[0]}" || true
    [ "$said" = plugged ] && return 0
    cat "$SWAY_TMP/pointer.err" >&2
    return 1
}

# Plugs a keyboard of ours that never types (see plug_keyboard.cpp) and stays
# while the script runs, and keeps its pid in KEYBOARD_PID. Without it the seat
# has a keyboard only while a wtype runs, and a program that reads its events
# late binds that keyboard after wtype's key has gone by.
sway_plug_keyboard() {
    local program=$1 i
    mkfifo "$SWAY_TMP/keyboard.in"
    "$program" <"$SWAY_TMP/keyboard.in" >"$SWAY_TMP/keyboard.out" 2>&1 &
    KEYBOARD_PID=$!
    # The keyboard stays plugged while this script holds the pipe open.
    exec {SWAY_KEYBOARD_FD}>"$SWAY_TMP/keyboard.in"
    for i in $(seq 50); do
        grep -qx plugged "$SWAY_TMP/keyboard.out" && return 0
        sleep 0.1
    done
    cat "$SWAY_TMP/keyboard.out" >&2
    return 1
}

# Tells the pointer one command and waits until the compositor has it.
pointer_says() {
    local reply=
    echo "$*" >&"${POINTER[1]}"
    read -r -t 5 reply <&"${POINTER[0]}" || true
    [ "$reply" = ok ] || { echo "the pointer did not take \"$*\": $reply" >&2 && return 1; }
}

pointer_to() {
    pointer_says move "$1" "$2"
}

# Clicks the left button (or BUTTON: 1, 2 or 3) at X Y.
click_at() {
    pointer_says move "$1" "$2"
    pointer_says press "${3:-1}"
    pointer_says release "${3:-1}"
}

# Presses and releases a key by its xkb name. wtype plugs a keyboard of its own
# for each call, beside the one above: the program already has the seat's
# keyboard, which then just types with the new one's keymap. It waits a moment
# after, so that the release arrives before its keyboard goes.
press_key() {
    wtype -k "$1" -s 50
}

# A screenshot of the output as the compositor shows it; the pointer is drawn in
# it, so checks look away from where it was left.
sway_screenshot() {
    grim "$1"
}

# "R G B" of a pixel of the output as it is now.
sway_pixel() {
    grim -t ppm -g "$1,$2 1x1" - | tail -c 3 | od -An -tu1 | xargs
}

# The compositor's tree of windows, as JSON.
sway_tree() {
    swaymsg -t get_tree
}

# A killed sway leaves its XWayland's lock and socket behind; the next XWayland
# or Xvfb would step over them, but a tidy end removes them.
sway_tidy() {
    local lock
    [ -n "${SWAY_PID:-}" ] || return 0
    for lock in /tmp/.X*-lock; do
        [ -f "$lock" ] && [ "$(tr -cd 0-9 <"$lock" 2>/dev/null)" = "$SWAY_PID" ] || continue
        lock=${lock#/tmp/.X}
        rm -f "/tmp/.X${lock%-lock}-lock" "/tmp/.X11-unix/X${lock%-lock}"
    done
}
