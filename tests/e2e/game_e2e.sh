#!/usr/bin/env bash
# End-to-end cases for the game itself, on a 1024 x 768 screen.
#   game_e2e.sh CASE PROGRAM DATA_DIR
source "$(dirname "$0")/lib.sh"

case_name=$1
program=$2
data=$3

BLACK="0 0 0"
WHITE="255 255 255"
PLATE="153 153 153"

e2e_require_tools
start_xvfb 1024 768

# The game reads its pictures from the working directory: a copy of its own, so
# a case may take one away.
mkdir "$E2E_TMP/data"
cp "$data"/* "$E2E_TMP/data/"
cd "$E2E_TMP/data"

start_game() {
    start_app "$program"
}

wait_menu() {
    wait_pixel 512 120 "$PLATE"
    # Keys go where the pointer is when no window manager hands out the focus.
    xdotool mousemove 50 50
}

# The darkest grey level (0..255) inside a rectangle WxH+X+Y of a screenshot.
darkest() {
    convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:int(255*minima)]" info:
}

case "$case_name" in
menu)
    start_game
    wait_menu
    screenshot "$E2E_TMP/menu.png"
    for top in 100 300 500; do
        [ "$(pixel_of "$E2E_TMP/menu.png" 512 $((top + 20)))" = "$PLATE" ] || fail "no plate at top $top"
        [ "$(pixel_of "$E2E_TMP/menu.png" 420 $((top + 90)))" = "$PLATE" ] || fail "no plate low at top $top"
        [ "$(pixel_of "$E2E_TMP/menu.png" 512 $((top + 150)))" = "$BLACK" ] || fail "no black below top $top"
    done
    for point in "0 0" "1023 767" "300 300" "800 400" "411 150" "612 150"; do
        [ "$(pixel_of "$E2E_TMP/menu.png" $point)" = "$BLACK" ] || fail "($point) is not black"
    done
    ;;

start)
    start_game
    wait_menu
    xdotool mousemove 512 150 click 1
    # The strip's light panel comes up along the bottom with the score on it.
    for i in $(seq 100); do
        [ "$(pixel 30 720)" != "$BLACK" ] && break
        sleep 0.1
    done
    screenshot "$E2E_TMP/play.png"
    [ "$(pixel_of "$E2E_TMP/play.png" 512 150)" = "$BLACK" ] || fail "the start button is still shown"
    [ "$(darkest "$E2E_TMP/play.png" 120x45+150+688)" -lt 40 ] || fail "no dark score text on the strip"
    [ "$(darkest "$E2E_TMP/play.png" 100x30+20+700)" -gt 150 ] || fail "the strip is not light left of the score"
    # Six cartridges stand right of the score, the first at the strip's width - 200.
    for a in 0 1 2 3 4 5; do
        x=$((1028 - 200 - 50 * a - 2 + 20))
        [ "$(pixel_of "$E2E_TMP/play.png" $x 720)" != "$(pixel_of "$E2E_TMP/play.png" $((x - 25)) 720)" ] ||
            fail "no cartridge at $x"
    done
    ;;

quit)
    start_game
    wait_menu
    xdotool mousemove 512 550 click 1
    wait_exit
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after KONIEC"
    ;;

missing-panel)
    rm panel.bmp
    start_game
    wait_menu
    xdotool mousemove 512 150 click 1
    wait_message_box 1024 768
    grep -q . "$E2E_TMP/err" && fail "the program wrote errors"
    xdotool key Return
    wait_exit
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after the message"
    ;;

help)
    start_game
    wait_menu
    xdotool mousemove 512 350 click 1
    # A white 792 x 466 window centred on the screen, at (116, 151).
    wait_pixel 116 151 "$WHITE"
    screenshot "$E2E_TMP/help.png"
    for inside in "116 151" "907 151" "116 400" "500 160"; do
        [ "$(pixel_of "$E2E_TMP/help.png" $inside)" = "$WHITE" ] || fail "($inside) is not the help window"
    done
    for outside in "115 151" "908 151" "116 150" "116 617"; do
        [ "$(pixel_of "$E2E_TMP/help.png" $outside)" != "$WHITE" ] || fail "($outside) should be outside the window"
    done
    [ "$(darkest "$E2E_TMP/help.png" 121x37+124+159)" -lt 60 ] || fail "no heading"
    xdotool mousemove $((116 + 592 + 100)) $((151 + 368 + 50)) click 1
    wait_pixel 512 320 "$PLATE"
    [ "$(pixel 116 151)" = "$BLACK" ] || fail "the help window is still shown"
    ;;

missing-help-picture)
    rm pravy.bmp
    start_game
    wait_message_box 1024 768
    # The box comes before the menu.
    [ "$(pixel_of "$E2E_TMP/box.png" 512 120)" != "$PLATE" ] || fail "the menu showed before the message"
    xdotool mousemove 512 384 key Return
    wait_menu
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name"
