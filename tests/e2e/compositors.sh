# Shared steps for the game under several Wayland compositors, sourced after
# lib.sh: each compositor started on one output, the game's environment for it,
# and the pointer, keys, pixels and screenshots of that output.
#
# weston, mutter and kwin_wayland run nested: each shows its output as a window
# that covers an Xvfb screen of the same size, so xdotool moves and clicks in it
# and `import` takes its picture. sway runs on its own headless back end, with
# our virtual pointer, wtype and grim (sway.sh). Every compositor leads a process
# group of its own, stopped whole at the end with the bus and the helpers it
# started: a nested kwin_wayland left alone spins on a core.
source "$(dirname "${BASH_SOURCE[0]}")/sway.sh"

# The tools a compositor needs, or its name when it is not one we know.
compositor_tools() {
    case $1 in
    weston) echo "weston Xvfb xdotool import setsid" ;;
    mutter) echo "mutter dbus-run-session Xvfb xdotool import setsid" ;;
    kwin) echo "kwin_wayland dbus-run-session Xvfb xdotool import setsid" ;;
    sway) echo "${SWAY_TOOLS[*]}" ;;
    *) echo "$1" ;;
    esac
}

# Exits with 77 when a tool of the compositor (or one of TOOLS...) is missing.
compositor_require() {
    local tool
    for tool in $(compositor_tools "$1") "${@:2}"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed (./test installs it)" && exit 77; }
    done
    # GNOME as most have it: libdecor's cairo plugin installed, which a client
    # that loads libdecor then draws its frames with.
    if [ "$1" = mutter ] && [ -z "$(compgen -G '/usr/lib/*/libdecor/plugins-1/libdecor-cairo.so')" ]; then
        echo "skipped: libdecor's cairo plugin is not installed (./test installs it)"
        exit 77
    fi
    return 0
}

# Starts compositor NAME with one output of WIDTH x HEIGHT real pixels (sway:
# with the configuration LINES given; kwin and mutter: at the scale KWIN_SCALE
# or MUTTER_SCALE, if set), waits until it takes clients, and sets GAME_ENV to
# the environment the game runs natively on it with: WAYLAND_DISPLAY and no
# DISPLAY. Registers what it started for lib.sh's cleanup; COMPOSITOR_GROUP is
# its process group.
compositor_start() {
    local name=$1 width=$2 height=$3
    shift 3
    COMPOSITOR=$name
    mkdir -m 0700 "$E2E_TMP/game-run"
    GAME_ENV=(env -u DISPLAY SDL_VIDEODRIVER=wayland XDG_RUNTIME_DIR="$E2E_TMP/game-run"
              DBUS_SESSION_BUS_ADDRESS=disabled:)
    if [ "$name" = sway ]; then
        SWAY_TMP=$E2E_TMP
        sway_start "$width" "$height" "$@"
        COMPOSITOR_GROUP=$SWAY_PID
        E2E_PIDS+=("-$SWAY_PID")
        sway_wait || fail "sway did not start"
        GAME_ENV+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
        return
    fi
    # A nested weston follows the pointer only from the moment it enters its
    # window: the screen is a pixel wider and taller than the output, so that
    # the pointer can come in from outside once the output shows.
    local margin=0
    [ "$name" != weston ] || margin=1
    start_xvfb $((width + margin)) $((height + margin))
    local run=$E2E_TMP/compositor-run command=()
    mkdir -m 0700 "$run"
    mkdir -p "$E2E_TMP/home"
    case $name in
    weston)
        command=(weston --backend=x11-backend.so --use-pixman --no-config --idle-time=0
                 "--width=$width" "--height=$height" --socket=wayland-lice)
        ;;
    mutter)
        command=(env "MUTTER_DEBUG_DUMMY_MODE_SPECS=${width}x${height}"
                 ${MUTTER_SCALE:+"MUTTER_DEBUG_DUMMY_MONITOR_SCALES=$MUTTER_SCALE"} dbus-run-session --
                 mutter --nested --wayland --no-x11 --wayland-display=wayland-lice)
        ;;
    kwin)
        # The packaged binary carries a file capability that a container's
        # bounding set refuses at exec; a copy carries none.
        cp "$(command -v kwin_wayland)" "$E2E_TMP/kwin_wayland"
        # At a scale (KWIN_SCALE) kwin is told its output's size in its own
        # units, and shows it on the screen in WIDTH x HEIGHT real pixels.
        local size=(--width "$width" --height "$height")
        if [ -n "${KWIN_SCALE:-}" ]; then
            size=(--width "$(awk -v n="$width" -v s="$KWIN_SCALE" 'BEGIN { printf "%d", n / s + 0.5 }')"
                  --height "$(awk -v n="$height" -v s="$KWIN_SCALE" 'BEGIN { printf "%d", n / s + 0.5 }')"
                  --scale "$KWIN_SCALE")
        fi
        command=(env KWIN_COMPOSE=Q dbus-run-session -- "$E2E_TMP/kwin_wayland" --x11-display "$DISPLAY"
                 "${size[@]}" --socket wayland-lice)
        ;;
    *) fail "no compositor $name" ;;
    esac
    HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/home/.config XDG_RUNTIME_DIR=$run \
        setsid "${command[@]}" >"$E2E_TMP/compositor.log" 2>&1 &
    COMPOSITOR_GROUP=$!
    E2E_PIDS+=("-$COMPOSITOR_GROUP")
    # It takes clients once its socket is there and its output shows on the screen.
    local end=$((SECONDS + 30))
    e2e_waiting "$name to show its output"
    until [ -S "$run/wayland-lice" ] && xwininfo -root -children | grep -q " ${width}x${height}+0+0 "; do
        [ "$SECONDS" -lt "$end" ] || { cat "$E2E_TMP/compositor.log" >&2; fail "$name did not start"; }
        sleep 0.1
    done
    if [ "$margin" = 1 ]; then
        xdotool mousemove "$width" "$height"
        xdotool mousemove $((width / 2)) $((height / 2))
    fi
    GAME_ENV+=(WAYLAND_DISPLAY="$run/wayland-lice")
}

# The pointer and the keys. On sway the virtual pointer (PLUG_POINTER) covers
# WIDTH x HEIGHT of its outputs' layout, and a keyboard that never types
# (PLUG_KEYBOARD) keeps the seat's keyboard there between wtype's keys.
compositor_input() {
    if [ "$COMPOSITOR" = sway ]; then
        sway_plug_pointer "$1" "$2" "$3" || fail "no virtual pointer"
        E2E_PIDS+=("$POINTER_PID")
        sway_plug_keyboard "$4" || fail "no virtual keyboard"
        E2E_PIDS+=("$KEYBOARD_PID")
        pixel() { sway_pixel "$@"; }
        screenshot() { sway_screenshot "$@"; }
        return
    fi
    # Keys go to the X window under the pointer, which is the compositor's.
    pointer_to() { xdotool mousemove "$1" "$2"; }
    click_at() { xdotool mousemove "$1" "$2" click "${3:-1}"; }
    press_key() { xdotool key "$1"; }
}

# Once the game shows its first window: a nested mutter keeps the first click
# on its output for itself (seen here with every client), so it gets one where
# the game's menu takes none, at X Y.
compositor_first_click() {
    [ "$COMPOSITOR" != mutter ] || xdotool mousemove "$1" "$2" click 1
}
