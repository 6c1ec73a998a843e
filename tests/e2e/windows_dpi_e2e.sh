#!/usr/bin/env bash
# The game for Windows on a monitor of 192 DPI (200 %) under Wine, on a
# 2560 x 1600 Xvfb screen: laid out in device-independent pixels for
# 1280 x 800 and drawn at the real pixels, the same pixels as the Linux build
# at Xft.dpi 192, its clicks landing on the unit under the pointer; then at
# 96 DPI laid out for all 2560 x 1600 pixels, as before. Wine's DPI is set in a
# copy of the prefix, which the other Windows cases share. Run by ./test after
# windows_e2e.sh; screenshots are kept in KEEP when given.
#   windows_dpi_e2e.sh ZIP WINEPREFIX LINUX_PROGRAM [KEEP]
source "$(dirname "$0")/lib.sh"

zip=$(realpath "$1")
shared_prefix=$(realpath "$2")
[ -x "${3:-}" ] || fail "no Linux build of the game (${3:-not given}) to compare the pixels with"
linux_program=$(realpath "$3")
keep=${4:-}

DEVICE_W=2560 DEVICE_H=1600
BLACK="0 0 0"
PLATE="153 153 153"
WHITE="255 255 255"

e2e_require_tools
command -v xrdb >/dev/null 2>&1 || { echo "skipped: xrdb is not installed (./test installs it)" && exit 77; }

game="$E2E_TMP/game"
mkdir -p "$game"
(cd "$game" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
cp -a "$shared_prefix" "$E2E_TMP/wine" || fail "cannot copy the Wine prefix $shared_prefix"
export WINEPREFIX=$E2E_TMP/wine WINEDEBUG=-all,err+module WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; e2e_cleanup' EXIT
start_xvfb "$DEVICE_W" "$DEVICE_H"

# Wine's DPI for every monitor, as the display settings set it, read by a
# program at its start.
set_dpi() {
    wineserver -k 2>/dev/null || true
    e2e_waiting "Wine to take LogPixels $1"
    timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null ||
        fail "Wine did not take LogPixels $1"
    expect_dpi "$1"
}
# The device pixels to a unit and the screen's size in units that DPI makes.
expect_dpi() {
    SCALE=$(($1 / 96)) UNITS_W=$((DEVICE_W * 96 / $1)) UNITS_H=$((DEVICE_H * 96 / $1))
}

# A place in the desktop's units, in device pixels: the first of the unit's.
dev() { echo $(($1 * SCALE)); }

keep_shot() {
    [ -z "$keep" ] || cp "$E2E_TMP/$1" "$keep/windows-dpi-$1"
}

# What is wrong with the menu in a screenshot, nothing when each plate's left
# rim is SCALE device pixels wide at unit column UNITS_W / 2 - 100, black
# before it and the plate after it, on a row of each of the tops 100, 300, 500.
menu_problem() {
    local file=$1 left y top i colour
    left=$(dev $((UNITS_W / 2 - 100)))
    for top in 100 300 500; do
        y=$(dev $((top + 60)))
        [ "$(pixel_of "$file" $((left - 1)) "$y")" = "$BLACK" ] || { echo "($((left - 1)), $y) is not black" && return; }
        for ((i = 0; i < SCALE; i++)); do
            colour=$(pixel_of "$file" $((left + i)) "$y")
            [ "$colour" != "$BLACK" ] && [ "$colour" != "$PLATE" ] ||
                { echo "($((left + i)), $y) is not the left rim of the plate at $top" && return; }
        done
        [ "$(pixel_of "$file" $((left + SCALE)) "$y")" = "$PLATE" ] ||
            { echo "($((left + SCALE)), $y) is not the plate at $top" && return; }
    done
}

# Wine takes a few seconds to start a program: the start plate is polled for,
# then the whole menu, kept as NAME.png.
wait_menu() {
    local name=$1 problem=
    wait_pixel "$(dev $((UNITS_W / 2)))" "$(dev 120)" "$PLATE" 60
    xdotool mousemove 50 50
    menu_right() {
        screenshot "$E2E_TMP/$name.png"
        problem=$(menu_problem "$E2E_TMP/$name.png")
        [ -z "$problem" ]
    }
    poll_until 20 "the whole menu laid out for $UNITS_W x $UNITS_H" menu_right ||
        { keep_shot "$name.png"; fail "the menu at $SCALE device pixels a unit: $problem"; }
    keep_shot "$name.png"
    echo "menu laid out for $UNITS_W x $UNITS_H: the plates' left rims at device column $(dev $((UNITS_W / 2 - 100))), $SCALE wide"
}

# Clicks the unit pixel (X, Y) at the last device pixel of it, so that a
# press read in device pixels, or rounded to the next unit, lands elsewhere.
click_unit() {
    xdotool mousemove $(($(dev "$1") + SCALE - 1)) $(($(dev "$2") + SCALE - 1)) click 1
    xdotool mousemove 50 50
}

# Is the field hair at five places, none of them white (the field's own colour
# before the hair is painted on it)?
field_is_hair() {
    local point
    screenshot "$E2E_TMP/field.png"
    for point in "100 100" "$((UNITS_W / 2)) 300" "$((UNITS_W - 100)) 200" "200 $((UNITS_H - 200))" \
        "$((UNITS_W - 200)) $((UNITS_H - 200))"; do
        read -r x y <<<"$point"
        [ "$(pixel_of "$E2E_TMP/field.png" "$(dev "$x")" "$(dev "$y")")" != "$WHITE" ] || return 1
    done
}

# Is the pixel (X, Y) of the screen the dark brown rim along the top of the
# strip's panel picture (70 44 24, give or take what stretching it picks)?
is_strip_rim() {
    read -r r g b <<<"$(pixel "$1" "$2")"
    [ $((r - 70)) -ge -8 ] && [ $((r - 70)) -le 8 ] && [ $((g - 44)) -ge -8 ] && [ $((g - 44)) -le 8 ] &&
        [ $((b - 24)) -ge -8 ] && [ $((b - 24)) -le 8 ]
}

# ŠTART on its plate's last unit row (99 rows from 100): the strip along the bottom in units, its
# top rim on unit row UNITS_H - 94, and hair over the field; Esc's box, kept as
# WHO-box.png; Return brings the menu back.
play_and_end_early() {
    local who=$1 rim_row
    rim_row=$(dev $((UNITS_H - 94)))
    click_unit $((UNITS_W / 2)) 198
    poll_until 60 "the strip's rim on device row $rim_row" is_strip_rim "$(dev 60)" "$rim_row" ||
        fail "$who: no strip's rim on device row $rim_row: ($(pixel "$(dev 60)" "$rim_row"))"
    ! is_strip_rim "$(dev 60)" $((rim_row - 1)) || fail "$who: the strip's rim stands too high"
    poll_until 30 "hair over the whole field" field_is_hair || { cp "$E2E_TMP/field.png" "$E2E_TMP/$who-field.png" &&
        keep_shot "$who-field.png" && fail "$who: the field is not hair all over"; }
    cp "$E2E_TMP/field.png" "$E2E_TMP/$who-field.png" && keep_shot "$who-field.png"
    xdotool key Escape
    wait_message_box "$DEVICE_W" "$DEVICE_H"
    convert "$E2E_TMP/box.png" -crop $((BOX_RIGHT - BOX_LEFT + 1))x$((BOX_BOTTOM - BOX_TOP + 1))+$BOX_LEFT+$BOX_TOP \
        +repage "$E2E_TMP/$who-box.png"
    keep_shot "$who-box.png"
    xdotool key Return
}

# KONIEC, on its plate's first unit row, ends the program cleanly.
quit() {
    click_unit $((UNITS_W / 2)) 500
    wait_exit 30
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after KONIEC"
}

mkdir "$E2E_TMP/elsewhere"
cd "$E2E_TMP/elsewhere"

# ---- 192 DPI: the screen is 1280 x 800 units.
set_dpi 192
start_app wine "$game/vsi.exe"
wait_menu windows-menu-192
play_and_end_early windows
wait_menu windows-menu-192-again
quit
wineserver -k 2>/dev/null || true
echo "192 DPI: laid out for 1280 x 800, ŠTART clicked on its last row, the field hair, Esc's box, KONIEC"

# ---- 96 DPI: every pixel a unit again.
set_dpi 96
start_app wine "$game/vsi.exe"
wait_menu windows-menu-96
play_and_end_early windows-96
wait_menu windows-menu-96-again
quit
echo "96 DPI: laid out for 2560 x 1600 as before"

# The Linux build at the same scale on the same screen draws the same pixels.
# Last: without a window manager it leaves the keyboard nowhere when it ends.
printf 'Xft.dpi:\t192\n' | xrdb -nocpp -merge || fail "xrdb did not take Xft.dpi 192"
expect_dpi 192
mkdir "$E2E_TMP/linux"
cp "$game"/*.bmp "$game"/*.jpg "$E2E_TMP/linux/"
cd "$E2E_TMP/linux"
start_app "$linux_program"
wait_menu linux-menu-192
play_and_end_early linux
wait_menu linux-menu-192-again
quit
for screen in menu-192 box; do
    differ=$(compare -metric AE "$E2E_TMP/windows-$screen.png" "$E2E_TMP/linux-$screen.png" null: 2>&1) || true
    [ "$differ" = 0 ] || fail "the $screen at 192 DPI differs from the Linux build's at Xft.dpi 192: $differ"
done
echo "menu and Esc box at 192 DPI: the same pixels as the Linux build's at Xft.dpi 192"
