#!/usr/bin/env bash
# End-to-end cases for the game on Wayland: in a headless sway at 1280 x 800 with
# its XWayland, run natively (the game's own Wayland back end, as it starts by
# default there), through XWayland (asked for with SDL_VIDEODRIVER=x11), or
# through XWayland for want of a compositor where WAYLAND_DISPLAY points
# (fallback); driven by a virtual pointer of ours and by wtype, checked by the
# pixels of grim's screenshots and by the compositor's tree of windows.
#   wayland_e2e.sh CASE native|xwayland|fallback PROGRAM DATA_DIR PLUG_POINTER PLUG_KEYBOARD
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/sway.sh"

case_name=$1
mode=$2
program=$3
data=$4
plug_pointer=$5
plug_keyboard=$6

WIDTH=1280
HEIGHT=800
BLACK="0 0 0"
PLATE="153 153 153"
WHITE="255 255 255"
GREEN="0 255 0"
MAGENTA="255 0 255"
# The menu buttons' left edge, and the help window's top-left corner: centred.
BUTTONS=$((WIDTH / 2 - 100))
HELP_LEFT=$(((WIDTH - 792) / 2))
HELP_TOP=$(((HEIGHT - 466) / 2))

missing=$(sway_missing_tool)
if [ -n "$missing" ]; then
    echo "skipped: $missing is not installed (./test installs it)"
    exit 77
fi
for tool in convert od; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed (./test installs it)" && exit 77; }
done

# What lib.sh's checks look at: the compositor's output, not an X screen.
pixel() { sway_pixel "$@"; }
screenshot() { sway_screenshot "$@"; }

SWAY_TMP=$E2E_TMP
trap 'e2e_cleanup; sway_tidy' EXIT
sway_start "$WIDTH" "$HEIGHT"
E2E_PIDS+=("$SWAY_PID")
sway_wait || fail "sway did not start"
sway_plug_pointer "$plug_pointer" "$WIDTH" "$HEIGHT" || fail "no virtual pointer"
E2E_PIDS+=("$POINTER_PID")
sway_plug_keyboard "$plug_keyboard" || fail "no virtual keyboard"
E2E_PIDS+=("$KEYBOARD_PID")

# A desktop session has both displays, as sway with XWayland gives them: the
# game takes Wayland by default, X11 when the player asks for it as for SDL
# programs, and X11 when the Wayland display named does not answer.
display=$(sway_xwayland_display) || fail "no XWayland"
case $mode in
native)
    mkdir -m 0700 "$E2E_TMP/game-run"
    game_env=(env -u SDL_VIDEODRIVER DISPLAY="$display" XDG_RUNTIME_DIR="$E2E_TMP/game-run")
    shell=xdg_shell
    ;;
xwayland)
    game_env=(env DISPLAY="$display" SDL_VIDEODRIVER=x11)
    shell=xwayland
    ;;
fallback)
    game_env=(env -u SDL_VIDEODRIVER DISPLAY="$display" WAYLAND_DISPLAY="$E2E_TMP/no-compositor")
    shell=xwayland
    ;;
*) fail "unknown mode $mode" ;;
esac

mkdir "$E2E_TMP/data"
cp "$data"/* "$E2E_TMP/data/"
cd "$E2E_TMP/data"

# The pointer is drawn into the screenshots: it waits where no check looks.
park_pointer() { pointer_to $((WIDTH / 4)) $((HEIGHT / 4)); }

start_game() {
    # Without a session bus SDL would start one that outlives the game.
    start_app "${game_env[@]}" DBUS_SESSION_BUS_ADDRESS=disabled: env --default-signal=INT "$program"
    wait_menu
    park_pointer
    local shells
    shells=$(game_shells | paste -sd ' ')
    [ "$shells" = "$shell" ] || fail "the game's windows came by '$shells', not $shell"
}

# The start button's plate where the menu puts it; when it is not there, what the
# compositor made of the window says why.
menu_shown() { [ "$(pixel $((WIDTH / 2)) 120)" = "$PLATE" ]; }
wait_menu() {
    poll_until 30 "the start button" menu_shown && return 0
    fail "no start button at ($((WIDTH / 2)), 120); the game's windows: $(game_windows | paste -sd ';')"
}

# The game's windows as the compositor has them, one a line, largest first:
# "TYPE FULLSCREEN X Y WIDTH HEIGHT" (FULLSCREEN 1 in the output's full-screen state).
game_windows() {
    sway_tree | jq -r --argjson pid "$APP_PID" '
        [.. | objects | select(.pid? == $pid)] | sort_by(-.rect.width * .rect.height) | .[]
        | "\(.type) \(.fullscreen_mode) \(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"'
}

# The protocols the game's windows came by: xdg_shell natively, xwayland through X11.
game_shells() {
    sway_tree | jq -r --argjson pid "$APP_PID" '[.. | objects | select(.pid? == $pid) | .shell] | unique | .[]'
}

# The main window is in the full-screen state and covers the whole output; a
# compositor may take a moment to grant the state after the first frame.
check_fills_output() {
    local windows main
    fills_output() {
        windows=$(game_windows)
        # A window that was floating when it went full screen stays a floating_con.
        main=$(echo "$windows" | head -1)
        [ "${main#* }" = "1 0 0 $WIDTH $HEIGHT" ]
    }
    poll_until 10 "the main window to fill the output" fills_output || true
    echo "the game's windows (type, full screen, x, y, width, height):"
    echo "$windows" | sed 's/^/  /'
    [ "${main#* }" = "1 0 0 $WIDTH $HEIGHT" ] || fail "the main window is not full screen over the output: $main"
}

# A dialog is part of the game's one window, which stays full screen: the
# compositor has no second window to place, tile or stack.
check_dialog_inside_game() {
    check_fills_output
    [ "$(game_windows | wc -l)" = 1 ] || fail "the game shows more than its one window under a dialog"
}

# A panel picture whose bottom rows are marked: the strip's last visible row
# (its 99th of 100, the 100th lies below the screen) green, the rest magenta, and
# the key colour (the bottom-left pixel) white.
use_marked_panel() {
    convert -size 40x100 xc:'#FF00FF' -fill '#00FF00' -draw 'line 0,98 39,98' \
        -fill white -draw 'rectangle 0,99 39,99' BMP3:panel.bmp
}

# The strip stands along the bottom, its last visible row on the screen's last.
check_strip() {
    local file=$1 x
    for x in 30 $((WIDTH - 30)); do
        [ "$(pixel_of "$file" "$x" $((HEIGHT - 1)))" = "$GREEN" ] || fail "($x, $((HEIGHT - 1))) is not the strip's last row"
        [ "$(pixel_of "$file" "$x" $((HEIGHT - 2)))" = "$MAGENTA" ] || fail "($x, $((HEIGHT - 2))) is not the strip"
    done
}

start_playing() {
    use_marked_panel
    start_game
    click_at $((WIDTH / 2)) 150
    park_pointer
    wait_pixel 30 $((HEIGHT - 1)) "$GREEN"
}

# KONIEC ends the program cleanly.
quit_from_menu() {
    click_at $((WIDTH / 2)) 550
    wait_exit
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after KONIEC"
    [ -s "$E2E_TMP/err" ] && fail "the program wrote errors"
    return 0
}

case "$case_name" in
menu)
    start_game
    check_fills_output
    screenshot "$E2E_TMP/menu.png"
    for top in 100 300 500; do check_button "$E2E_TMP/menu.png" "$BUTTONS" "$top"; done
    for point in "0 0" "$((WIDTH - 1)) $((HEIGHT - 1))" "$((WIDTH - 1)) 0" "0 $((HEIGHT - 1))" "$((WIDTH / 2)) 250"; do
        [ "$(pixel_of "$E2E_TMP/menu.png" $point)" = "$BLACK" ] || fail "($point) is not black"
    done
    quit_from_menu
    ;;

play)
    start_playing
    screenshot "$E2E_TMP/play.png"
    check_strip "$E2E_TMP/play.png"
    [ "$(pixel_of "$E2E_TMP/play.png" $((WIDTH / 2)) 120)" != "$PLATE" ] || fail "the start button is still shown"
    check_fills_output
    # Esc ends the game early: its box shows centred inside the game, which
    # stays full size around it.
    press_key Escape
    wait_message_box "$WIDTH" "$HEIGHT"
    check_strip "$E2E_TMP/box.png"
    check_dialog_inside_game
    press_key Return
    wait_menu
    [ "$(pixel $((WIDTH / 2)) $((HEIGHT / 2)))" = "$BLACK" ] || fail "the box is still shown"
    check_fills_output
    quit_from_menu
    ;;

ok-click)
    # The box's OK button, clicked: the box goes and the menu comes back.
    start_playing
    press_key Escape
    wait_message_box "$WIDTH" "$HEIGHT"
    click_at $(((BOX_LEFT + BOX_RIGHT) / 2)) $((BOX_BOTTOM - 32))
    park_pointer
    box_gone() { [ "$(pixel $((WIDTH / 2)) $((BOX_TOP + 3)))" != "248 248 248" ]; }
    poll_until 30 "the box to go after a click on its OK button" box_gone ||
        fail "the box is still shown after a click on its OK button"
    wait_menu
    quit_from_menu
    ;;

help)
    start_game
    click_at $((WIDTH / 2)) 350
    park_pointer
    # A white 792 x 466 window centred over the game.
    wait_pixel "$HELP_LEFT" "$HELP_TOP" "$WHITE"
    screenshot "$E2E_TMP/help.png"
    right=$((HELP_LEFT + 791)) bottom=$((HELP_TOP + 465))
    for inside in "$HELP_LEFT $HELP_TOP" "$right $HELP_TOP" "$HELP_LEFT $bottom" "$right $((bottom - 150))"; do
        [ "$(pixel_of "$E2E_TMP/help.png" $inside)" = "$WHITE" ] || fail "($inside) is not the help window"
    done
    for outside in "$((HELP_LEFT - 1)) $HELP_TOP" "$((right + 1)) $HELP_TOP" "$HELP_LEFT $((HELP_TOP - 1))" \
        "$HELP_LEFT $((bottom + 1))"; do
        [ "$(pixel_of "$E2E_TMP/help.png" $outside)" = "$BLACK" ] || fail "($outside) is not the game around the help window"
    done
    check_dialog_inside_game
    # Its close button, at the bottom right, clicked as a player does: once.
    click_at $((HELP_LEFT + 592 + 100)) $((HELP_TOP + 368 + 50))
    park_pointer
    help_gone() { [ "$(pixel "$HELP_LEFT" "$HELP_TOP")" = "$BLACK" ]; }
    poll_until 30 "the help window to go after a click on its close button" help_gone ||
        fail "the help window is still shown after a click on its close button"
    wait_pixel $((WIDTH / 2)) 320 "$PLATE"
    quit_from_menu
    ;;

refullscreen)
    # The compositor takes the full-screen state away while the game has the
    # focus, as a focus change or a workspace switch may: the game asks for it
    # again and fills the output once more, the menu whole on it.
    start_game
    check_fills_output
    swaymsg -q "[pid=$APP_PID] fullscreen disable" || fail "sway did not take the full-screen state away"
    check_fills_output
    swaymsg -q workspace 2 && swaymsg -q workspace 1 || fail "sway did not switch workspaces"
    check_fills_output
    wait_menu
    quit_from_menu
    ;;

lost)
    # The compositor goes away in the middle of a game.
    start_playing
    sent=$EPOCHREALTIME
    kill -KILL "$SWAY_PID"
    # The same one line and status as when an X server goes away.
    expect_display_lost compositor "$sent" 5
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name ($mode)"
