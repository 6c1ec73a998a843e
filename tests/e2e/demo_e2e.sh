#!/usr/bin/env bash
# End-to-end cases for the demo program on the SDL back end.
#   demo_e2e.sh CASE WIDTHxHEIGHT PROGRAM
source "$(dirname "$0")/lib.sh"

case_name=$1
size=$2
program=$3
width=${size%x*}
height=${size#*x}

# The back end gives its windows the game's class unless one is chosen in the
# environment: the demo's own shows that a choice made there stays.
export SDL_VIDEO_X11_WMCLASS=demo_app

FIELD="0 128 128"  # the demo's field colour
RED="255 0 0"

e2e_require_tools

if [ "$case_name" = nodisplay ]; then
    # Without a display, with a Wayland socket nobody listens on, or with a video
    # driver that shows no window: one sentence on standard error and exit
    # status 1, never a program running unseen.
    for setting in "" "WAYLAND_DISPLAY=$E2E_TMP/no-such-socket" "SDL_VIDEODRIVER=dummy" \
                   "SDL_VIDEODRIVER=offscreen"; do
        start_app env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $setting "$program"
        wait_exit
        [ "$APP_STATUS" = 1 ] || fail "exit status $APP_STATUS with '$setting', not 1"
        lines=$(grep -c . "$E2E_TMP/err" || true)
        [ "$lines" = 1 ] || fail "expected one line on standard error with '$setting', got $lines"
        echo "ok with '$setting': $(cat "$E2E_TMP/err")"
    done
    exit 0
fi

start_xvfb "$width" "$height"

start_demo() {
    start_app "$program"
    wait_line "screen $width $height"
    wait_pixel $((width - 1)) $((height - 1)) "$FIELD"
    # Keys go where the pointer is when no window manager hands out the focus.
    xdotool mousemove $((width / 2)) $((height - 50))
}

# Key codes the demo printed, modifier keys (16 Shift, 17 Ctrl, 18 Alt) left out.
printed_keys() {
    sed -n 's/^key //p' "$E2E_TMP/out" | grep -vxE '16|17|18' | xargs
}

case "$case_name" in
fullscreen)
    start_demo
    for corner in "0 0" "$((width - 1)) 0" "0 $((height - 1))" "$((width - 1)) $((height - 1))"; do
        got=$(pixel $corner)
        [ "$got" = "$FIELD" ] || fail "corner ($corner) shows ($got), not the window"
    done
    # One borderless window of the screen's size at (0, 0), with the program's icon.
    windows=$(xwininfo -root -children | grep -F '("demo_app"' || true)
    [ "$(grep -c . <<<"$windows")" = 1 ] || fail "expected one window, found: $windows"
    read -r id _ <<<"$windows"
    geometry=$(awk '{ print $(NF - 1) }' <<<"$windows")
    [ "$geometry" = "${width}x${height}+0+0" ] || fail "window geometry $geometry"
    xprop -id "$id" _NET_WM_ICON | grep -qF "Icon (32 x 32)" || fail "the window has no 32 x 32 icon"
    ;;

idle)
    # With its timer disabled, the waiting program must use no CPU at all:
    # user and system time over three seconds, in clock ticks.
    start_demo
    sleep 1
    used() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"; }
    before=$(used)
    sleep 3
    after=$(used)
    echo "CPU over 3 s of idling: $((after - before)) ticks of 1/$(getconf CLK_TCK) s"
    [ $((after - before)) -le 3 ] || fail "the idle program used $((after - before)) ticks in 3 s"
    ;;

click)
    start_demo
    xdotool mousemove 300 200 click 1
    wait_line "press left 300 200"
    wait_pixel 300 200 "$RED"
    xdotool mousemove $((width - 3)) $((height - 3)) click 3
    wait_line "press right $((width - 3)) $((height - 3))"
    # A press on the label goes nowhere; the next one on the field is the next line.
    xdotool mousemove 25 30 click 1
    xdotool mousemove 400 400 click 2
    wait_line "press middle 400 400"
    presses=$(grep -c '^press ' "$E2E_TMP/out")
    [ "$presses" = 3 ] || fail "expected 3 presses, the program printed $presses"
    ;;

keys)
    start_demo
    xdotool key Escape r R q Q
    keys_arrived() { [ "$(printed_keys)" = "27 82 82 81 81" ]; }
    poll_until 30 "the keys to arrive" keys_arrived || fail "keys arrived as \"$(printed_keys)\", not \"27 82 82 81 81\""
    # The crosshair made from the program's own picture, and back to the hand:
    # X cannot show the pointer in a screenshot, so only that it is taken quietly.
    xdotool key c
    wait_line "cursor 5"
    xdotool key c
    wait_line "cursor -21"
    [ -s "$E2E_TMP/err" ] && fail "the program complained"
    ;;

message)
    start_demo
    xdotool key m
    wait_message_box "$width" "$height"
    grep -qx "message closed" "$E2E_TMP/out" && fail "the box closed by itself"
    xdotool key Return
    wait_line "message closed"
    wait_pixel $((BOX_LEFT + 3)) $((BOX_TOP + 3)) "$FIELD"
    ;;

close)
    # By the program's own close, by the system's request, and by its quit button.
    start_demo
    xdotool key x
    wait_exit
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after X"
    wait_line "bye" 1

    start_demo
    kill -TERM "$APP_PID"
    wait_exit
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after a close request"
    wait_line "bye" 1

    start_demo
    xdotool mousemove $((width / 2)) 150 click 1
    wait_exit
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after the quit button"
    wait_line "click" 1
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name at $size"
