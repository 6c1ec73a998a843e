#!/usr/bin/env bash
# End-to-end cases for the game on an X11 desktop that announces a scale: the
# screen in the desktop's units, drawn at the device's real pixels, and the
# presses landing on the unit pixel under the pointer.
#   x11_scale_e2e.sh CASE PROGRAM DATA_DIR
#
#   xft-192   Xft.dpi: 192 in the X resources (as xrdb leaves it) on a 3840 x 2160
#             Xvfb: the game laid out for 1920 x 1080 at scale 2
#   gdk-2     GDK_SCALE=2 beside Xft.dpi: 144, which it beats: the same
#   xft-96    Xft.dpi: 96 on a 1920 x 1080 Xvfb: scale 1, the same checks at
#             the real pixels
#   xft-change  Xft.dpi changed from 192 to 96 and back while the game runs, as a
#             desktop's settings change it: the menu laid out anew each time
#
# E2E_SHOTS=DIR keeps the screenshots the checks looked at there.
source "$(dirname "$0")/lib.sh"

case_name=$1
program=$2
data=$3

# The screen in real pixels, the scale the desktop announces (in the X
# resources, or in GDK_SCALE for the game), and the size it is laid out for.
DEVICE_W=3840 DEVICE_H=2160 SCALE=2
case $case_name in
xft-192) resources="Xft.dpi:	192" game_env=(env -u GDK_SCALE) ;;
gdk-2) resources="Xft.dpi:	144" game_env=(env GDK_SCALE=2) ;;
xft-96) resources="Xft.dpi:	96" game_env=(env -u GDK_SCALE) DEVICE_W=1920 DEVICE_H=1080 SCALE=1 ;;
xft-change) resources="Xft.dpi:	192" game_env=(env -u GDK_SCALE) ;;
*) echo "FAIL: unknown case $case_name" >&2 && exit 1 ;;
esac
UNITS_W=$((DEVICE_W / SCALE)) UNITS_H=$((DEVICE_H / SCALE))
BLACK="0 0 0"
PLATE="153 153 153"
WHITE="255 255 255"
# The dark rim along the top of the strip's panel picture.
STRIP_RIM="70 44 24"

e2e_require_tools
command -v xrdb >/dev/null 2>&1 || { echo "skipped: xrdb is not installed (./test installs it)" && exit 77; }

# A place in the desktop's units, in device pixels: the first of the unit's.
dev() { echo $(($1 * SCALE)); }

keep_shot() {
    [ -z "${E2E_SHOTS:-}" ] || { mkdir -p "$E2E_SHOTS" && cp "$1" "$E2E_SHOTS/x11-scale-$case_name-$(basename "$1")"; }
}

# Is the device pixel (X, Y) of a screenshot a rim of a plate: neither the black
# around it nor the plate's grey?
is_rim() {
    local colour
    colour=$(pixel_of "$1" "$2" "$3")
    [ "$colour" != "$BLACK" ] && [ "$colour" != "$PLATE" ]
}

# What is wrong with the menu in a screenshot, nothing when it stands as laid
# out for the screen in units and drawn at the scale: each plate's left edge at
# unit column UNITS_W / 2 - 100 and its top at unit row 100, 300 or 500, the
# left rim and the top rim each SCALE device pixels wide between black and the
# plate, and the plate 199 units wide; black at the screen's corners and below
# the last plate.
menu_problem() {
    local file=$1 left right top x y i
    left=$(dev $((UNITS_W / 2 - 100)))
    right=$(dev $((UNITS_W / 2 + 99)))
    for top in 100 300 500; do
        y=$(dev $((top + 60)))
        [ "$(pixel_of "$file" $((left - 1)) "$y")" = "$BLACK" ] || { echo "($((left - 1)), $y) left of the plate at $top is not black" && return; }
        for ((i = 0; i < SCALE; i++)); do
            is_rim "$file" $((left + i)) "$y" || { echo "($((left + i)), $y) is not the left rim of the plate at $top" && return; }
        done
        [ "$(pixel_of "$file" $((left + SCALE)) "$y")" = "$PLATE" ] || { echo "($((left + SCALE)), $y) is not the plate at $top" && return; }
        x=$(dev $((UNITS_W / 2)))
        y=$(dev "$top")
        [ "$(pixel_of "$file" "$x" $((y - 1)))" = "$BLACK" ] || { echo "($x, $((y - 1))) above the plate at $top is not black" && return; }
        for ((i = 0; i < SCALE; i++)); do
            is_rim "$file" "$x" $((y + i)) || { echo "($x, $((y + i))) is not the top rim of the plate at $top" && return; }
        done
        [ "$(pixel_of "$file" "$x" $((y + SCALE)))" = "$PLATE" ] || { echo "($x, $((y + SCALE))) is not the plate at $top" && return; }
        y=$(dev $((top + 30)))
        [ "$(pixel_of "$file" $((right - 1)) "$y")" != "$BLACK" ] || { echo "($((right - 1)), $y), the plate's last column at $top, is black" && return; }
        [ "$(pixel_of "$file" "$right" "$y")" = "$BLACK" ] || { echo "($right, $y) right of the plate at $top is not black" && return; }
    done
    for point in "0 0" "$((DEVICE_W - 1)) 0" "0 $((DEVICE_H - 1))" "$((DEVICE_W - 1)) $((DEVICE_H - 1))" \
        "$(dev $((UNITS_W / 2))) $(dev 650)"; do
        [ "$(pixel_of "$file" $point)" = "$BLACK" ] || { echo "($point) is not black" && return; }
    done
}

wait_menu() {
    local end=$((SECONDS + 30))
    e2e_waiting "the menu laid out for $UNITS_W x $UNITS_H at scale $SCALE"
    until [ "$(pixel "$(dev $((UNITS_W / 2)))" "$(dev 120)")" = "$PLATE" ]; do
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its menu"
        [ "$SECONDS" -lt "$end" ] || {
            screenshot "$E2E_TMP/menu.png" && keep_shot "$E2E_TMP/menu.png"
            fail "no start button at unit ($((UNITS_W / 2)), 120)"
        }
        sleep 0.1
    done
    # Once the plate is there, the rest of the frame is too, or soon.
    local problem=
    menu_right() {
        screenshot "$E2E_TMP/menu.png"
        problem=$(menu_problem "$E2E_TMP/menu.png")
        [ -z "$problem" ]
    }
    poll_until 10 "the whole menu laid out for $UNITS_W x $UNITS_H" menu_right ||
        { keep_shot "$E2E_TMP/menu.png"; fail "the menu: $problem"; }
    keep_shot "$E2E_TMP/menu.png"
    # Keys go where the pointer is when no window manager hands out the focus.
    xdotool mousemove 100 100
}

# Clicks the unit pixel (X, Y) at a device pixel of it: its last, so that a
# press read in device pixels, or rounded to the next unit, lands elsewhere.
click_unit() {
    xdotool mousemove $(($(dev "$1") + SCALE - 1)) $(($(dev "$2") + SCALE - 1)) click 1
    xdotool mousemove 100 100
}

start_xvfb "$DEVICE_W" "$DEVICE_H"
printf '%s\n' "Xcursor.size:	24" "$resources" | xrdb -nocpp -merge || fail "xrdb did not take the resources"
echo "resources: $(xprop -root RESOURCE_MANAGER)"
mkdir "$E2E_TMP/data"
cp "$data"/* "$E2E_TMP/data/"
cd "$E2E_TMP/data"
start_app "${game_env[@]}" env --default-signal=INT "$program"

# One window over all of the screen's real pixels, the menu laid out in units.
wait_menu
window=$(xwininfo -root -children | grep -F '("example.vsi.Vsi"' || true)
[ "$(grep -c . <<<"$window")" = 1 ] || fail "expected one window of the game, found: $window"
geometry=$(awk '{ print $(NF - 1) }' <<<"$window")
[ "$geometry" = "${DEVICE_W}x${DEVICE_H}+0+0" ] || fail "the game's window is $geometry"

# A new Xft.dpi while the game runs: the menu laid out for the screen at the
# new scale, at once.
set_scale() {
    SCALE=$1 UNITS_W=$((DEVICE_W / $1)) UNITS_H=$((DEVICE_H / $1))
    printf 'Xft.dpi:\t%d\n' $((96 * $1)) | xrdb -nocpp -merge || fail "xrdb did not take Xft.dpi $((96 * $1))"
    wait_menu
}

# NÁVOD: the help window 792 x 466 units, centred on the screen in units, at
# SCALE device pixels to each unit each way; its close button brings the menu back.
help_and_close() {
    local help_left=$(((UNITS_W - 792) / 2)) help_top=$(((UNITS_H - 466) / 2)) column top bottom left right
    click_unit $((UNITS_W / 2)) 350
    wait_pixel "$(dev "$help_left")" "$(dev "$help_top")" "$WHITE"
    screenshot "$E2E_TMP/help.png"
    keep_shot "$E2E_TMP/help.png"
    column=$(dev $((UNITS_W / 2 - 300)))
    read -r top bottom <<<"$(span_of_colour "$E2E_TMP/help.png" "1x${DEVICE_H}+$column+0" "255,255,255")"
    read -r left right <<<"$(span_of_colour "$E2E_TMP/help.png" "${DEVICE_W}x1+0+$((top + SCALE))" "255,255,255")"
    echo "help window: device columns $left..$right, rows $top..$bottom"
    [ "$left $top" = "$(dev "$help_left") $(dev "$help_top")" ] || fail "the help window's corner is at ($left, $top)"
    [ "$((right - left + 1)) $((bottom - top + 1))" = "$(dev 792) $(dev 466)" ] ||
        fail "the help window is $((right - left + 1)) x $((bottom - top + 1)) device pixels"
    click_unit $((help_left + 692)) $((help_top + 418))
    wait_menu
}

# A game: the strip along the bottom of the screen in units, its top rim on
# unit row UNITS_H - 94; Esc's box centred; Return brings the menu back.
play_and_end_early() {
    local rim_row
    rim_row=$(dev $((UNITS_H - 94)))
    click_unit $((UNITS_W / 2)) 150
    wait_pixel "$(dev 60)" "$rim_row" "$STRIP_RIM"
    [ "$(pixel "$(dev 60)" $((rim_row - 1)))" != "$STRIP_RIM" ] || fail "the strip's rim stands too high"
    xdotool key Escape
    wait_message_box "$DEVICE_W" "$DEVICE_H"
    keep_shot "$E2E_TMP/box.png"
    xdotool key Return
    wait_menu
}

case $case_name in
xft-change)
    set_scale 1
    set_scale 2
    ;;
*)
    help_and_close
    play_and_end_early
    ;;
esac

# KONIEC, on its plate's first unit row.
click_unit $((UNITS_W / 2)) 500
wait_exit
[ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after KONIEC"
[ -s "$E2E_TMP/err" ] && fail "the program wrote errors"
echo "ok: $case_name"
