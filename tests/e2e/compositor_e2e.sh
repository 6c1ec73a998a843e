#!/usr/bin/env bash
# End-to-end cases for the game natively on Wayland compositors as players have
# them, checked by the pixels of the compositor's output (compositors.sh).
#   compositor_e2e.sh CASE COMPOSITOR PROGRAM DATA_DIR PLUG_POINTER PLUG_KEYBOARD
#
#   dialogs      the menu over the whole output, the help window and Esc's box
#                centred, the box's OK clicked, KONIEC: status 0, nothing on stderr
#   frames       two successive frames of play: only where lice are do they differ
#   scale2       (sway) a 3840 x 2160 output and (mutter) a 2560 x 1600 one at
#                scale 2: the game laid out for the output's units and drawn at
#                its real pixels
#   fractional   (kwin) a 1920 x 1080 output at scale 1.5, told through
#                wp_fractional_scale_v1, and (sway) a 2880 x 1620 one at 1.5
#                without it: the game laid out for the output's units and drawn
#                at its real pixels, clicks on the first units of buttons
#   outputs      (sway) two outputs: the game on the focused one, and laid out
#                anew when moved to the other
#   moved        (sway) a game moved in the middle of play from a 1920 x 1080
#                output to a 1280 x 800 one and back: it goes on in each
#   no-keymap    (sway) the last keyboard used has no keymap: the game starts and plays
#   lost         the compositor killed in the middle of a game: status 1 and one line
#
# E2E_SHOTS=DIR keeps the screenshots the checks looked at there.
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/compositors.sh"

case_name=$1
compositor=$2
program=$3
data=$4
plug_pointer=$5
plug_keyboard=$6

WIDTH=1280
HEIGHT=800
BLACK="0 0 0"
PLATE="153 153 153"
WHITE="255 255 255"
BLUE="0 0 255"
# The dark rim along the top of the strip's panel picture.
STRIP_RIM="70 44 24"

compositor_require "$compositor" convert compare od
trap 'e2e_cleanup; sway_tidy' EXIT

mkdir "$E2E_TMP/data"
cp "$data"/* "$E2E_TMP/data/"
cd "$E2E_TMP/data"

keep_shot() {
    [ -z "${E2E_SHOTS:-}" ] || { mkdir -p "$E2E_SHOTS" && cp "$1" "$E2E_SHOTS/$compositor-$case_name-$(basename "$1")"; }
}

# The screen the game should fill: its place and its size in the compositor's
# units, which are the game's.
SCREEN_X=0 SCREEN_Y=0 SCREEN_W=$WIDTH SCREEN_H=$HEIGHT
# The output's real pixels to a unit, SCALE_NUM / SCALE_DEN, and whether the
# pointer is moved in real pixels (a compositor nested in X) or in units.
SCALE_NUM=1 SCALE_DEN=1 POINTER_IN_PIXELS=0
# The real pixel where unit U begins, exact where a unit's start falls on a
# pixel's; and the real pixel in the middle of unit U, which is that unit's
# whichever way the edges of the units between pixels are rounded.
px() { echo $((($1) * SCALE_NUM / SCALE_DEN)); }
mid() { echo $(((2 * ($1) + 1) * SCALE_NUM / (2 * SCALE_DEN))); }
# Where the pointer goes to stand in unit U.
pt() { if [ "$POINTER_IN_PIXELS" = 1 ]; then mid "$1"; else echo $(($1)); fi; }
scaled() { [ "$SCALE_NUM" != "$SCALE_DEN" ]; }
# Where the pointer waits, on the strip, away from every check but the frames'
# (which it does not change).
park_pointer() { pointer_to "$(pt $((SCREEN_X + SCREEN_W / 8)))" "$(pt $((SCREEN_Y + SCREEN_H - 50)))"; }

start_game() {
    park_pointer
    start_app "${GAME_ENV[@]}" env --default-signal=INT "$program"
    wait_menu
    compositor_first_click "$(pt $((SCREEN_X + SCREEN_W / 8)))" "$(pt $((SCREEN_Y + SCREEN_H - 50)))"
    park_pointer
}

# What is wrong with the menu in a screenshot, laid out for the screen: the
# three buttons with their left edges in the middle less 100 and their tops at
# 100, 300 and 500, the screen's corners black. Nothing when it is right.
menu_problem() {
    local file=$1 top point x y got
    if scaled; then
        rims_problem "$file" | grep . && return
    else
        for top in 100 300 500; do
            button_problem "$file" $((SCREEN_X + SCREEN_W / 2 - 100)) $((SCREEN_Y + top)) | grep . && return
        done
    fi
    for point in "0 0" "$((SCREEN_W - 1)) 0" "0 $((SCREEN_H - 1))" "$((SCREEN_W - 1)) $((SCREEN_H - 1))"; do
        read -r x y <<<"$point"
        got=$(pixel_of "$file" "$(mid $((SCREEN_X + x)))" "$(mid $((SCREEN_Y + y)))")
        [ "$got" = "$BLACK" ] || { echo "the screen's corner ($x, $y) is ($got), not the game's black" && return; }
    done
}

# What is wrong with the rims of the menu's plates in a screenshot of a screen at
# (0, 0), nothing when each is drawn unit for unit at the real pixels: the top,
# left and right rims a single unit wide between black and the plate, the bottom
# row of the plate on black; at a whole scale the left rim exactly that many
# pixels wide. A picture enlarged by the compositor smears them.
rims_problem() {
    local file=$1 top left=$((SCREEN_W / 2 - 100)) edge out rim in colour i
    for top in 100 300 500; do
        for edge in "$((SCREEN_W / 2)),$((top - 1)) $((SCREEN_W / 2)),$top $((SCREEN_W / 2)),$((top + 1))" \
            "$((left - 1)),$((top + 60)) $left,$((top + 60)) $((left + 1)),$((top + 60))" \
            "$((left + 199)),$((top + 30)) $((left + 198)),$((top + 30)) $((left + 197)),$((top + 30))" \
            "$((left + 40)),$((top + 99)) - $((left + 40)),$((top + 98))"; do
            read -r out rim in <<<"$edge"
            colour=$(pixel_of "$file" "$(mid "${out%,*}")" "$(mid "${out#*,}")")
            [ "$colour" = "$BLACK" ] || { echo "($out) beside the plate at $top is ($colour), not black" && return; }
            colour=$(pixel_of "$file" "$(mid "${in%,*}")" "$(mid "${in#*,}")")
            [ "$colour" = "$PLATE" ] || { echo "($in) inside the plate at $top is ($colour), not the plate's" && return; }
            [ "$rim" != - ] || continue
            colour=$(pixel_of "$file" "$(mid "${rim%,*}")" "$(mid "${rim#*,}")")
            [ "$colour" != "$BLACK" ] && [ "$colour" != "$PLATE" ] ||
                { echo "the rim at ($rim) of the plate at $top is ($colour), not a rim between black and the plate" && return; }
        done
        [ $((SCALE_NUM % SCALE_DEN)) = 0 ] || continue
        colour=$(pixel_of "$file" $(($(px "$left") - 1)) "$(mid $((top + 60)))")
        [ "$colour" = "$BLACK" ] || { echo "real column $(($(px "$left") - 1)) before the plate at $top is ($colour)" && return; }
        for ((i = 0; i < SCALE_NUM / SCALE_DEN; i++)); do
            colour=$(pixel_of "$file" $(($(px "$left") + i)) "$(mid $((top + 60)))")
            [ "$colour" != "$BLACK" ] && [ "$colour" != "$PLATE" ] ||
                { echo "real column $(($(px "$left") + i)) of the left rim at $top is ($colour)" && return; }
        done
        colour=$(pixel_of "$file" "$(px $((left + 1)))" "$(mid $((top + 60)))")
        [ "$colour" = "$PLATE" ] || { echo "real column $(px $((left + 1))) after the left rim at $top is ($colour)" && return; }
    done
}

# Waits for the start button's plate, then checks the whole menu.
wait_menu() {
    local end=$((SECONDS + 30)) problem
    e2e_waiting "the menu on $SCREEN_W x $SCREEN_H units at $SCREEN_X, $SCREEN_Y"
    until [ "$(pixel "$(mid $((SCREEN_X + SCREEN_W / 2)))" "$(mid $((SCREEN_Y + 120)))")" = "$PLATE" ]; do
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its menu"
        [ "$SECONDS" -lt "$end" ] || fail "no start button at unit ($((SCREEN_W / 2)), 120) of the screen"
        sleep 0.1
    done
    # Once the plate is there, the rest of the frame is too; a compositor may
    # still be granting the full-screen state.
    end=$((SECONDS + 10))
    while :; do
        screenshot "$E2E_TMP/menu.png"
        problem=$(menu_problem "$E2E_TMP/menu.png")
        [ -z "$problem" ] && break
        [ "$SECONDS" -lt "$end" ] || { keep_shot "$E2E_TMP/menu.png"; fail "the menu: $problem"; }
        sleep 0.2
    done
    keep_shot "$E2E_TMP/menu.png"
}

# The help window: white, 792 x 466 units, centred on the screen to a pixel (to
# a pixel either way where the scale puts its edges between pixels). Its top
# and bottom are read down a column left of the buttons (whose captions are
# white too), its sides along its second row, in the real pixels.
check_help() {
    local file=$E2E_TMP/help.png column top bottom left right
    local x y w h slack=0
    x=$(px "$SCREEN_X") y=$(px "$SCREEN_Y") w=$(px "$SCREEN_W") h=$(px "$SCREEN_H")
    scaled && slack=1
    column=$(mid $((SCREEN_X + SCREEN_W / 2 - 300)))
    read -r top bottom <<<"$(span_of_colour "$file" "1x$h+$column+$y" "255,255,255")"
    [ -n "$top" ] || fail "no help window in column $column"
    read -r left right <<<"$(span_of_colour "$file" "${w}x1+$x+$((y + top + 1))" "255,255,255")"
    echo "help window: columns $left..$right, rows $top..$bottom of the real pixels"
    if scaled; then
        [ $(((right - left + 1 - $(px 792)) ** 2)) -le $slack ] && [ $(((bottom - top + 1 - $(px 466)) ** 2)) -le $slack ] ||
            fail "the help window is $((right - left + 1)) x $((bottom - top + 1)) pixels, not 792 x 466 units"
        [ $(((left - (w - 1 - right)) ** 2)) -le $((1 + 2 * slack)) ] || fail "help window not centred across: $left..$right of $w"
        [ $(((top - (h - 1 - bottom)) ** 2)) -le $((1 + 2 * slack)) ] || fail "help window not centred down: $top..$bottom of $h"
    else
        [ $((right - left + 1)) = 792 ] && [ $((bottom - top + 1)) = 466 ] ||
            fail "the help window is $((right - left + 1)) x $((bottom - top + 1)), not 792 x 466"
        check_centred "help window" "$left" "$right" "$SCREEN_W" "$top" "$bottom" "$SCREEN_H"
    fi
    HELP_LEFT=$(((SCREEN_W - 792) / 2)) HELP_TOP=$(((SCREEN_H - 466) / 2))
}

help_shows() {
    [ "$(pixel "$(mid $((SCREEN_X + (SCREEN_W - 792) / 2 + 1)))" "$(mid $((SCREEN_Y + (SCREEN_H - 466) / 2 + 1)))")" = "$WHITE" ]
}

# NÁVOD is clicked in the middle, or at unit X Y.
help_and_close() {
    local x=${1:-$((SCREEN_X + SCREEN_W / 2))} y=${2:-$((SCREEN_Y + 350))}
    click_at "$(pt "$x")" "$(pt "$y")"
    park_pointer
    poll_until 30 "the help window after a click at unit ($x, $y)" help_shows ||
        fail "no help window after a click on NÁVOD at unit ($x, $y)"
    screenshot "$E2E_TMP/help.png"
    keep_shot "$E2E_TMP/help.png"
    check_help
    # Its close button, at the bottom right.
    click_at "$(pt $((SCREEN_X + HELP_LEFT + 692)))" "$(pt $((SCREEN_Y + HELP_TOP + 418)))"
    park_pointer
    wait_menu
}

# Starts a game from the menu and waits until its strip stands at the bottom.
start_playing() {
    click_at "$(pt $((SCREEN_X + SCREEN_W / 2)))" "$(pt $((SCREEN_Y + 150)))"
    park_pointer
    wait_pixel "$(mid $((SCREEN_X + 60)))" "$(mid $((SCREEN_Y + SCREEN_H - 94)))" "$STRIP_RIM"
}

# Esc ends the game early: its box centred, OK clicked, the menu back.
end_early_with_ok() {
    local i
    press_key Escape
    wait_message_box "$SCREEN_W" "$SCREEN_H" "$SCREEN_X" "$SCREEN_Y"
    keep_shot "$E2E_TMP/box.png"
    click_at $((SCREEN_X + (BOX_LEFT + BOX_RIGHT) / 2)) $((SCREEN_Y + BOX_BOTTOM - 32))
    park_pointer
    wait_menu
}

# The game draws its windows itself: no client-side decorations and no GL are
# ever loaded into it, on any compositor. (libdecor's own library is mapped, as
# SDL's X11 build needs it, but never started: only a started libdecor loads
# the plugins that draw frames.)
check_no_decorations_or_gl() {
    local loaded
    loaded=$(awk '$6 ~ /libdecor\/plugins|libEGL|libGL|_dri/ { print $6 }' "/proc/$APP_PID/maps" | sort -u | xargs)
    [ -z "$loaded" ] || fail "the game loaded $loaded"
}

# KONIEC is clicked in the middle, or at unit X Y.
quit_from_menu() {
    check_no_decorations_or_gl
    click_at "$(pt "${1:-$((SCREEN_X + SCREEN_W / 2))}")" "$(pt "${2:-$((SCREEN_Y + 550))}")"
    wait_exit
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after KONIEC"
    [ -s "$E2E_TMP/err" ] && fail "the program wrote errors"
    return 0
}

# The number of pixels of COLOUR in a screenshot, and of pixels that differ
# between two.
count_colour() {
    convert "$1" -alpha off -fill black +opaque "rgb(${2// /,})" -fill white -opaque "rgb(${2// /,})" \
        -format '%[fx:round(mean*w*h)]' info:
}
count_differing() {
    { compare -metric AE "$1" "$2" null: 2>&1 || true; } | awk '{ printf "%d", $1 }'
}

# The rectangle (WxH+X+Y) that holds every pixel differing between two pictures.
where_differing() {
    compare "$1" "$2" -compose src -highlight-color white -lowlight-color black png:- 2>/dev/null |
        convert - -trim -format '%wx%h%X%Y' info:
}

# FRAME with the pixels that are lice in it put on the field as it was before
# any louse came (REFERENCE): equal to FRAME where nothing but lice changed.
lice_over_reference() {
    local blue="rgb(${BLUE// /,})"
    convert "$2" "$1" \( "$1" -fill black +opaque "$blue" -fill white -opaque "$blue" \) -composite "$3"
}

# The game in progress laid out for the screen it is on: the strip's rims at the
# bottom (the top one 94 rows up, the bottom one in the last rows), the hair
# to the screen's far corner above the strip, the countdown in red at the
# screen's right, and the game going on (the countdown or the lice change).
play_problem() {
    local file=$1 x=$((SCREEN_X + 60)) row got
    for row in $((SCREEN_H - 94)) $((SCREEN_H - 4)); do
        got=$(pixel_of "$file" "$x" $((SCREEN_Y + row)))
        [ "$got" = "$STRIP_RIM" ] || { echo "row $row of the screen at column 60 is ($got), not the strip's rim" && return; }
    done
    got=$(pixel_of "$file" "$x" $((SCREEN_Y + SCREEN_H - 95)))
    [ "$got" != "$STRIP_RIM" ] || { echo "the strip's rim is a row too high" && return; }
    got=$(pixel_of "$file" $((SCREEN_X + SCREEN_W - 1)) $((SCREEN_Y + SCREEN_H - 120)))
    [ "$got" != "$BLACK" ] || { echo "the screen's far corner above the strip is black, not the field's hair" && return; }
    convert "$file" -crop "100x40+$((SCREEN_X + SCREEN_W - 100))+$((SCREEN_Y + 15))" +repage "$file.countdown.png"
    got=$(count_colour "$file.countdown.png" "255 0 0")
    [ "$got" -gt 20 ] || echo "no countdown at the screen's right: $got red pixels there"
}

# Waits until the game in progress is laid out for the screen, then until a
# later picture of it differs; keeps both screenshots as NAME-*.png.
check_play_fills_screen() {
    local name=$1 end=$((SECONDS + 30)) problem
    e2e_waiting "the game laid out for $SCREEN_W x $SCREEN_H at $SCREEN_X, $SCREEN_Y"
    while :; do
        screenshot "$E2E_TMP/$name.png"
        problem=$(play_problem "$E2E_TMP/$name.png")
        [ -z "$problem" ] && break
        [ "$SECONDS" -lt "$end" ] || { keep_shot "$E2E_TMP/$name.png"; fail "the game on $SCREEN_W x $SCREEN_H: $problem"; }
        sleep 0.2
    done
    keep_shot "$E2E_TMP/$name.png"
    local field="${SCREEN_W}x$((SCREEN_H - 100))+$SCREEN_X+$SCREEN_Y"
    convert "$E2E_TMP/$name.png" -crop "$field" +repage "$E2E_TMP/$name-field.png"
    goes_on() {
        screenshot "$E2E_TMP/$name-later.png"
        convert "$E2E_TMP/$name-later.png" -crop "$field" +repage "$E2E_TMP/$name-later-field.png"
        [ "$(count_differing "$E2E_TMP/$name-field.png" "$E2E_TMP/$name-later-field.png")" -gt 0 ]
    }
    poll_until 20 "the game on $SCREEN_W x $SCREEN_H to go on" goes_on || fail "the game stood still on $SCREEN_W x $SCREEN_H"
    keep_shot "$E2E_TMP/$name-later.png"
    problem=$(play_problem "$E2E_TMP/$name-later.png")
    [ -z "$problem" ] || fail "the game on $SCREEN_W x $SCREEN_H, later: $problem"
    echo "the game goes on laid out for $SCREEN_W x $SCREEN_H"
}

case "$case_name" in
lost)
    compositor_start "$compositor" "$WIDTH" "$HEIGHT"
    compositor_input "$plug_pointer" "$WIDTH" "$HEIGHT" "$plug_keyboard"
    start_game
    start_playing
    sent=$EPOCHREALTIME
    kill -KILL -- "-$COMPOSITOR_GROUP"
    expect_display_lost compositor "$sent" 10
    ;;

dialogs)
    compositor_start "$compositor" "$WIDTH" "$HEIGHT"
    compositor_input "$plug_pointer" "$WIDTH" "$HEIGHT" "$plug_keyboard"
    start_game
    help_and_close
    start_playing
    end_early_with_ok
    quit_from_menu
    ;;

frames)
    # The lice are solid blue on the hair as it ships, their see-through key
    # colour only along the bottom row, so that the bottom-left corner that names
    # it is that colour in the mirrored picture too.
    for louse in vos_ok vos_ne; do
        convert -size 112x80 xc:blue -fill white -draw 'line 0,79 111,79' BMP3:$louse.bmp
    done
    compositor_start "$compositor" "$WIDTH" "$HEIGHT"
    compositor_input "$plug_pointer" "$WIDTH" "$HEIGHT" "$plug_keyboard"
    start_game
    start_playing
    # The hair comes with the first tick, the first lice two seconds later: the
    # field before them.
    wait_pixel_leaves $((WIDTH / 2)) $((HEIGHT / 2)) "$BLACK" 10
    screenshot "$E2E_TMP/before.png"
    [ "$(pixel_of "$E2E_TMP/before.png" $((WIDTH / 2)) $((HEIGHT / 2)))" != "$BLACK" ] || fail "no hair on the field"
    keep_shot "$E2E_TMP/before.png"
    [ "$(count_colour "$E2E_TMP/before.png" "$BLUE")" = 0 ] || fail "lice on the field at the start"
    # The countdown and the score stand in the top rows: left out of the comparison.
    field="${WIDTH}x$((HEIGHT - 60))+0+60"
    convert "$E2E_TMP/before.png" -crop "$field" +repage "$E2E_TMP/reference.png"
    end=$((SECONDS + 20))
    e2e_waiting "lice on the field"
    until screenshot "$E2E_TMP/a.png" && [ "$(count_colour "$E2E_TMP/a.png" "$BLUE")" -gt 500 ]; do
        [ "$SECONDS" -lt "$end" ] || fail "no lice came"
        sleep 0.2
    done
    # A tick takes a tenth of a second: a later frame differs (a busy machine
    # may hold the game back for longer).
    convert "$E2E_TMP/a.png" -crop "$field" +repage "$E2E_TMP/a-field.png"
    later_frame() {
        screenshot "$E2E_TMP/b.png"
        convert "$E2E_TMP/b.png" -crop "$field" +repage "$E2E_TMP/b-field.png"
        [ "$(count_differing "$E2E_TMP/a-field.png" "$E2E_TMP/b-field.png")" -gt 0 ]
    }
    sleep 0.3
    poll_until 20 "a frame after the first" later_frame || fail "the lice did not move after the first frame"
    keep_shot "$E2E_TMP/a.png"
    keep_shot "$E2E_TMP/b.png"
    for frame in a b; do
        convert "$E2E_TMP/$frame.png" -crop "$field" +repage "$E2E_TMP/$frame-field.png"
        lice_over_reference "$E2E_TMP/$frame-field.png" "$E2E_TMP/reference.png" "$E2E_TMP/$frame-expected.png"
        wrong=$(count_differing "$E2E_TMP/$frame-field.png" "$E2E_TMP/$frame-expected.png")
        echo "frame $frame: $(count_colour "$E2E_TMP/$frame-field.png" "$BLUE") pixels of lice, $wrong others changed"
        [ "$wrong" = 0 ] || fail "frame $frame differs from the field in $wrong pixels where no louse is," \
            "within $(where_differing "$E2E_TMP/$frame-field.png" "$E2E_TMP/$frame-expected.png") of the field below row 60"
    done
    moved=$(count_differing "$E2E_TMP/a-field.png" "$E2E_TMP/b-field.png")
    echo "the two frames differ in $moved pixels"
    [ "$moved" -gt 0 ] || fail "the lice did not move between the two frames"
    press_key Escape
    wait_message_box "$WIDTH" "$HEIGHT"
    press_key Return
    wait_menu
    quit_from_menu
    ;;

scale2)
    # An output at scale 2: the game's screen is its units, laid out as on a
    # monitor of that size, and drawn at the output's real pixels, each unit
    # two by two of them.
    if [ "$compositor" = mutter ]; then
        # 1280 x 800 units on 2560 x 1600 pixels; xdotool moves in the real pixels.
        MUTTER_SCALE=2 compositor_start mutter 2560 1600
        compositor_input "$plug_pointer" 2560 1600 "$plug_keyboard"
        SCREEN_W=1280 SCREEN_H=800 POINTER_IN_PIXELS=1
    else
        # 1920 x 1080 units on 3840 x 2160 pixels (the plate's left rim two
        # pixels wide at real column 1720), the pointer moved in the units.
        compositor_start sway 3840 2160 "output * scale 2"
        compositor_input "$plug_pointer" 1920 1080 "$plug_keyboard"
        SCREEN_W=1920 SCREEN_H=1080
        # grim takes a region in the layout's units: the pixels are read from a
        # screenshot of the real ones.
        pixel() { grim "$E2E_TMP/now.png" && pixel_of "$E2E_TMP/now.png" "$1" "$2"; }
    fi
    SCALE_NUM=2
    start_game
    help_and_close
    quit_from_menu
    ;;

fractional)
    # An output at scale 1.5: the game's screen is its units, laid out for them,
    # and drawn at the output's real pixels through a viewport, not drawn at 2
    # and shrunk (which smears the rims), whether the compositor tells the
    # fraction (kwin, wp_fractional_scale_v1) or only the next whole scale
    # (sway 1.7). A click lands on the unit under the pointer: NÁVOD at its
    # first unit, the top left one (a click that lands a unit higher or to the
    # left misses), KONIEC at the first unit of its second row.
    if [ "$compositor" = kwin ]; then
        # 1280 x 720 units on 1920 x 1080 pixels; xdotool moves in the real
        # pixels, which kwin rounds to whole units of its own before it tells them.
        KWIN_SCALE=1.5 compositor_start kwin 1920 1080
        compositor_input "$plug_pointer" 1920 1080 "$plug_keyboard"
        SCREEN_W=1280 SCREEN_H=720 POINTER_IN_PIXELS=1
    else
        # 1920 x 1080 units on 2880 x 1620 pixels, the pointer moved in the units.
        compositor_start sway 2880 1620 "output * scale 1.5"
        compositor_input "$plug_pointer" 1920 1080 "$plug_keyboard"
        SCREEN_W=1920 SCREEN_H=1080
        pixel() { grim "$E2E_TMP/now.png" && pixel_of "$E2E_TMP/now.png" "$1" "$2"; }
    fi
    SCALE_NUM=3 SCALE_DEN=2
    start_game
    problem=$(rims_problem "$E2E_TMP/menu.png")
    [ -z "$problem" ] || fail "the plates are not drawn at the real pixels: $problem"
    help_and_close $((SCREEN_W / 2 - 100)) 300
    quit_from_menu $((SCREEN_W / 2 - 100)) 501
    ;;

outputs)
    # 1280 x 800 on the left, 1024 x 768 on the right, which has the focus.
    SWAY_OUTPUTS=2 compositor_start sway "$WIDTH" "$HEIGHT" "output HEADLESS-2 mode 1024x768 position $WIDTH 0"
    compositor_input "$plug_pointer" $((WIDTH + 1024)) "$HEIGHT" "$plug_keyboard"
    swaymsg -q focus output HEADLESS-2
    SCREEN_X=$WIDTH SCREEN_W=1024 SCREEN_H=768
    start_game
    # Moved to the other output, it fills that one with a menu laid out for it.
    swaymsg -q "[pid=$APP_PID] move container to output HEADLESS-1"
    SCREEN_X=0 SCREEN_W=$WIDTH SCREEN_H=$HEIGHT
    wait_menu
    park_pointer
    start_playing
    end_early_with_ok
    quit_from_menu
    ;;

moved)
    # 1920 x 1080 on the left, which has the focus, and 1280 x 800 right of it.
    SWAY_OUTPUTS=2 compositor_start sway 1920 1080 "output HEADLESS-2 mode 1280x800 position 1920 0"
    compositor_input "$plug_pointer" $((1920 + 1280)) 1080 "$plug_keyboard"
    swaymsg -q focus output HEADLESS-1
    SCREEN_W=1920 SCREEN_H=1080
    start_game
    start_playing
    check_play_fills_screen big
    # Moved as a key of the desktop moves a window. sway leaves the keyboard's
    # focus off the moved window (Esc went nowhere here): it is focused again,
    # as the player would.
    swaymsg -q "[pid=$APP_PID] move container to output HEADLESS-2"
    swaymsg -q "[pid=$APP_PID] focus"
    SCREEN_X=1920 SCREEN_W=1280 SCREEN_H=800
    park_pointer
    check_play_fills_screen smaller
    swaymsg -q "[pid=$APP_PID] move container to output HEADLESS-1"
    swaymsg -q "[pid=$APP_PID] focus"
    SCREEN_X=0 SCREEN_W=1920 SCREEN_H=1080
    park_pointer
    check_play_fills_screen back
    end_early_with_ok
    quit_from_menu
    ;;

no-keymap)
    # The seat's last keyboard is one without a keymap: our keyboard that has
    # typed nothing, which the game binds first, kept apart from the others; the
    # keys come later from wtype's keyboards, each with its keymap.
    compositor_start sway "$WIDTH" "$HEIGHT" "seat seat0 keyboard_grouping none"
    compositor_input "$plug_pointer" "$WIDTH" "$HEIGHT" "$plug_keyboard"
    start_game
    start_playing
    end_early_with_ok
    quit_from_menu
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name ($compositor)"
