#!/usr/bin/env bash
# End-to-end cases for the game itself, on a 1024 x 768 screen.
#   game_e2e.sh CASE PROGRAM DATA_DIR CLOSE_REQUEST WATCH_COLOUR
source "$(dirname "$0")/lib.sh"

case_name=$1
program=$2
data=$3
close_request=${4:-}
watch_colour=${5:-}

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
    # A program a script starts in the background ignores SIGINT; a terminal's
    # program would not.
    start_app env --default-signal=INT "$program"
}

wait_menu() {
    wait_pixel 512 120 "$PLATE"
    # Keys go where the pointer is when no window manager hands out the focus.
    xdotool mousemove 50 50
}

# Lice and flashes of colours the hair never has, so that a screenshot shows where
# they are and which way they face: the wood louse green in front of cyan, the
# arctic one magenta in front of blue (both facing right as loaded, on white, their
# key), the flash yellow.
GREEN="0 255 0"
YELLOW="255 255 0"
use_marked_pictures() {
    # Large, so that a louse seen a moment ago is still under the pointer when it
    # clicks; WIDTH x HEIGHT, 450 x 270 unless told.
    local w=${1:-450} h=${2:-270}
    local inner="$((w / 2)),$((h / 27)) $((w - w / 45 - 1)),$((h - h / 27 - 1))"
    local back="$((w / 45)),$((h / 27)) $((w / 2 - 1)),$((h - h / 27 - 1))"
    convert -size "${w}x${h}" xc:white -fill '#00FF00' -draw "rectangle $inner" \
        -fill '#00FFFF' -draw "rectangle $back" BMP3:vos_ne.bmp
    convert -size "${w}x${h}" xc:white -fill '#FF00FF' -draw "rectangle $inner" \
        -fill '#0000FF' -draw "rectangle $back" BMP3:vos_ok.bmp
    convert -size 60x30 xc:white -fill '#FFFF00' -draw 'rectangle 2,2 57,27' BMP3:bum.bmp
}

# "x y" of the first pixel of a colour in the field of a screenshot, looked at on
# a grid of 4 pixels (the pure colours survive sampling; the strip is left out).
# Only the middle of the field, 300 pixels from either side: the flash of a louse
# hit there is centred on the screen, where one just coming in from a side would
# have its flash beside the screen.
where_colour() {
    convert "$1" -crop 424x669+300+0 +repage -sample 25% -depth 8 txt:- |
        awk -F'[,: ]+' -v want="$2" '!found && index($0, want) { found = ($1 * 4 + 302) " " ($2 * 4 + 2) }
                                     END { print found }'
}

# How many lice of a marked kind face right and left: a front half seen right of
# its back half faces right. Prints "right left".
facing() {
    convert "$1" -crop 1024x669+0+0 +repage -sample 25% -depth 8 txt:- |
        awk -F'[,: ]+' -v front="$2" -v back="$3" '
            index($0, front) { f[$1 "," $2] = 1 } index($0, back) { b[$1 "," $2] = 1 }
            END {
                for (k in f) { split(k, p, ","); if ((p[1] - 1) "," p[2] in b) r++; if ((p[1] + 1) "," p[2] in b) l++ }
                print r + 0, l + 0
            }'
}

# The score label on the strip and the seconds at the top right, as pixels.
score_crop() { convert "$1" -crop 300x60+150+680 +repage -depth 8 rgb:- | md5sum; }
seconds_crop() { convert "$1" -crop 100x40+924+15 +repage -depth 8 rgb:- | md5sum; }

# Waits until the strip shows N cartridges: a busy machine may take a while to
# get the clicks to the game. Leaves the last look in strip.png.
wait_cartridges() {
    local want=$1 why=$2 end=$((SECONDS + PATIENCE)) n
    e2e_waiting "$want cartridges $why"
    until n=$(cartridges) && [ "$n" = "$want" ]; do
        [ "$SECONDS" -lt "$end" ] || fail "$n cartridges $why, not $want"
        sleep 0.1
    done
}

# Shoots at the field until the strip shows no cartridge. A shot at a field
# without lice costs nothing, and the field may be empty for a moment (a wave of
# none, the last louse just hit), so the shots are not counted but the cartridges;
# a shot more than the magazine holds does nothing. Leaves the last look in
# strip.png.
spend_magazine() {
    local why=$1 end=$((SECONDS + PATIENCE)) n
    e2e_waiting "no cartridges $why"
    until n=$(cartridges) && [ "$n" = 0 ]; do
        [ "$SECONDS" -lt "$end" ] || fail "$n cartridges $why, not 0"
        for i in $(seq "$n"); do xdotool mousemove 300 50 click 1; sleep 0.05; done
        sleep 0.2
    done
}

start_playing() {
    start_game
    wait_menu
    xdotool mousemove 512 150 click 1
    # The menu goes, then the first tick paints the hair over the black field;
    # the help button's top edge lies under the point looked at, so until the
    # click has come the menu there is not black either.
    wait_pixel_leaves 512 120 "$PLATE" "$PATIENCE"
    wait_pixel_leaves 512 300 "$BLACK" "$PATIENCE"
}

quit_from_menu() {
    xdotool mousemove 512 550 click 1
}

# The window a box or the help screen shows in: the game's one window, since
# they are part of its picture.
modal_window() {
    local windows
    windows=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | xargs)
    [ -n "$windows" ] && [ "$windows" = "${windows%% *}" ] || fail "the game shows windows \"$windows\", not one"
    echo "$windows"
}

# Starts the program and brings it to a modal state: the early end's box, the
# failed start's box, the help screen or the help pictures' box at start-up.
open_modal() {
    case $1 in
    early)
        start_playing
        xdotool key Escape
        wait_message_box 1024 768
        ;;
    failed-start)
        start_game
        wait_menu
        xdotool mousemove 512 150 click 1
        wait_message_box 1024 768
        ;;
    help)
        start_game
        wait_menu
        xdotool mousemove 512 350 click 1
        wait_pixel 116 151 "$WHITE"
        ;;
    help-failed)
        start_game
        wait_message_box 1024 768
        ;;
    *) fail "no modal state $1" ;;
    esac
}

# Seconds a case waits for the game to show what it was asked to, such as its
# first tick or the clicks of a shot, and to catch up after a flood of input: a
# busy machine may take many seconds, and built with the sanitizers the program
# runs ten times slower than the game is made to.
PATIENCE=30
[ -n "${E2E_SANITIZED:-}" ] && PATIENCE=60

# Presses Esc in a game and prints the milliseconds until the early end's box
# shows its light face just under its top edge (a box of two lines).
esc_to_box() {
    local escaped end=$((SECONDS + PATIENCE))
    e2e_waiting "the early end's box after Esc"
    xdotool key Escape
    escaped=$EPOCHREALTIME
    while [ "$(pixel 512 316)" != "248 248 248" ] && [ "$SECONDS" -lt "$end" ]; do :; done
    elapsed_ms "$escaped"
}

# How many times the countdown changed between two moments, from the watcher's
# file, and the seconds from the first change to the last: "changes span".
countdown_between() {
    awk -v from="$2" -v to="$3" \
        'NR > 1 && $1 >= from && $1 <= to { if (!n++) first = $1; last = $1 } END { print n - 1, last - first }' "$1"
}

# A start failed on the missing panel.bmp: after its message the program ends
# with status 1 and one line that names the file.
expect_failed_start() {
    [ "$APP_STATUS" = 1 ] || fail "exit status $APP_STATUS, not 1, after a picture failed"
    [ "$(cat "$E2E_TMP/err")" = 'The game cannot read the picture "panel.bmp": the file does not exist.' ] ||
        fail "not the one line about panel.bmp"
}

# How the program ended after a modal STATE was left by WHAT: as a failed start
# ends, or with status 0 and nothing said.
expect_end() {
    if [ "$1" = failed-start ]; then
        expect_failed_start
    else
        [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after $2"
        [ -s "$E2E_TMP/err" ] && fail "the program wrote errors after $2"
    fi
    return 0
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
    # The window's name as the ICCCM has it, for window managers and pagers that
    # read only WM_NAME: COMPOUND_TEXT, whose bytes are "V", Latin-2's right half
    # (ESC - B), "š" there (0xb9) and "i"; and in UTF-8 beside it.
    id=$(xwininfo -root -children | awk '/"example.vsi.Vsi"/ { print $1; exit }')
    [ -n "$id" ] || fail "no window of the game's class"
    name=$(xprop -id "$id" -f WM_NAME 8x WM_NAME)
    [ "$name" = "WM_NAME(COMPOUND_TEXT) = 0x56, 0x1b, 0x2d, 0x42, 0xb9, 0x69" ] || fail "WM_NAME is $name"
    name=$(LC_ALL=C.UTF-8 xprop -id "$id" WM_NAME _NET_WM_NAME)
    [ "$name" = $'WM_NAME(COMPOUND_TEXT) = "Vši"\n_NET_WM_NAME(UTF8_STRING) = "Vši"' ] ||
        fail "the window's names read: $name"
    ;;

start)
    start_game
    wait_menu
    xdotool mousemove 512 150 click 1
    # The strip's light panel comes up along the bottom with the score on it.
    wait_pixel_leaves 30 720 "$BLACK" "$PATIENCE"
    screenshot "$E2E_TMP/play.png"
    [ "$(pixel_of "$E2E_TMP/play.png" 512 120)" != "$PLATE" ] || fail "the start button is still shown"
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
    grep -q . "$E2E_TMP/err" && fail "the program wrote errors before the message was closed"
    xdotool key Return
    wait_exit
    expect_failed_start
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

tick)
    use_marked_pictures
    start_playing
    screenshot "$E2E_TMP/first.png"
    [ "$(pixel_of "$E2E_TMP/first.png" 512 300)" != "$BLACK" ] || fail "no hair on the field"
    # Lice come every two seconds from both sides; within 20 s both kinds have
    # crossed the field facing each way.
    seen_wood=" " seen_arctic=" "
    for i in $(seq 40); do
        sleep 0.5
        screenshot "$E2E_TMP/tick.png"
        read -r right left <<<"$(facing "$E2E_TMP/tick.png" "(0,255,0)" "(0,255,255)")"
        [ "$right" -gt 0 ] && seen_wood+="R"
        [ "$left" -gt 0 ] && seen_wood+="L"
        read -r right left <<<"$(facing "$E2E_TMP/tick.png" "(255,0,255)" "(0,0,255)")"
        [ "$right" -gt 0 ] && seen_arctic+="R"
        [ "$left" -gt 0 ] && seen_arctic+="L"
        [[ $seen_wood == *R* && $seen_wood == *L* && $seen_arctic == *R* && $seen_arctic == *L* ]] && break
    done
    echo "wood lice seen facing:$seen_wood; arctic:$seen_arctic"
    [[ $seen_wood == *R* && $seen_wood == *L* ]] || fail "wood lice did not cross both ways"
    [[ $seen_arctic == *R* && $seen_arctic == *L* ]] || fail "arctic lice did not cross both ways"
    # The countdown runs: the seconds shown change within a second or so (a busy
    # machine may hold the game back for longer).
    before=$(seconds_crop "$E2E_TMP/tick.png")
    seconds_changed() { screenshot "$E2E_TMP/later.png" && [ "$(seconds_crop "$E2E_TMP/later.png")" != "$before" ]; }
    poll_until "$PATIENCE" "the seconds left to change" seconds_changed || fail "the seconds left did not change"
    ;;

shoot)
    use_marked_pictures 600 360
    start_playing
    sleep 2.5
    screenshot "$E2E_TMP/s0.png"
    score_before=$(score_crop "$E2E_TMP/s0.png")
    # Aim at a louse as a player would: where it was seen, a little inside the
    # top-left corner of its front half, which it moves away from. The game stands
    # still (SIGSTOP) from the look to the click, which it takes when it goes on:
    # on a busy machine a second may pass between the two, in which a louse would
    # cross its own width. A louse may still be missed; then try again with the
    # next cartridge. A hit changes the score for good, but its flash shows for
    # three ticks only: the field is watched for the flash's yellow all along.
    "$watch_colour" FFFF00 0 0 1024 669 >"$E2E_TMP/flashes" &
    E2E_PIDS+=($!)
    watcher=$!
    e2e_waiting "the field's watcher to start"
    until [ -s "$E2E_TMP/flashes" ]; do sleep 0.1; done
    [ "$(awk '{ print $2 }' "$E2E_TMP/flashes")" = 0 ] || fail "yellow on the field before a shot"
    hit= shots=0 x= y= end=$((SECONDS + PATIENCE))
    e2e_waiting "a louse in the middle of the field to shoot"
    while [ "$shots" -lt 5 ] && [ "$SECONDS" -lt "$end" ]; do
        kill -STOP "$APP_PID"
        screenshot "$E2E_TMP/aim.png"
        [ "$(score_crop "$E2E_TMP/aim.png")" != "$score_before" ] && { kill -CONT "$APP_PID" && hit=$shots && break; }
        target=$(where_colour "$E2E_TMP/aim.png" "(0,255,0)")
        [ -z "$target" ] && target=$(where_colour "$E2E_TMP/aim.png" "(255,0,255)")
        [ -z "$target" ] && { kill -CONT "$APP_PID" && sleep 0.5 && continue; }
        read -r x y <<<"$target"
        x=$((x + 6)) y=$((y + 30))
        xdotool mousemove "$x" "$y" click 1
        kill -CONT "$APP_PID"
        shots=$((shots + 1))
        # A tick or two for the shot to show, then look again.
        sleep 0.3
    done
    [ -n "$hit" ] || {
        screenshot "$E2E_TMP/last.png"
        [ "$(score_crop "$E2E_TMP/last.png")" != "$score_before" ] && hit=$shots
    }
    [ -n "$hit" ] || fail "the score did not change after $shots shots at lice"
    # The hit's flash came: yellow on the field, where there was none.
    e2e_waiting "the hit's flash"
    end=$((SECONDS + PATIENCE))
    until awk '$2 > 0 { found = 1 } END { exit !found }' "$E2E_TMP/flashes"; do
        [ "$SECONDS" -lt "$end" ] || fail "no flash after the hit ($shots shots, the last at ($x, $y))"
        sleep 0.1
    done
    e2e_stop "$watcher"
    echo "hit after $shots shots, the last at ($x, $y)"
    wait_cartridges $((6 - shots)) "after $shots shots"
    # Spend the magazine on the field, then reload with the right button (-60).
    spend_magazine "after six shots"
    score_empty=$(score_crop "$E2E_TMP/strip.png")
    xdotool mousemove 300 50 click 3
    wait_cartridges 6 "after a right-button reload"
    [ "$(score_crop "$E2E_TMP/strip.png")" != "$score_empty" ] || fail "the right-button reload cost nothing"
    # Spend it again and reload with R, which costs nothing.
    spend_magazine "after six more shots"
    score_empty=$(score_crop "$E2E_TMP/strip.png")
    xdotool key r
    wait_cartridges 6 "after R"
    # The score is drawn with the cartridges: a reload that changed it shows now.
    [ "$(score_crop "$E2E_TMP/strip.png")" = "$score_empty" ] || fail "the R reload changed the score"
    # Esc ends the game with the score: a box of two lines, then the menu.
    xdotool key Escape
    wait_message_box 1024 768
    # A box of one line is 119 rows high, of two lines 143.
    [ $((BOX_BOTTOM - BOX_TOP)) -gt 130 ] || fail "the early-end box has room for one line only"
    xdotool key Return
    wait_menu
    ;;

storm)
    # Ten seconds of a thousand presses a second, of every button at points all
    # over the screen, with R held so that the keyboard repeats it, while the game
    # runs: the game must survive it, its countdown must still be running after
    # it, and Esc must still end the game with the early end's box. How fast the
    # countdown went and how soon the box came are told, not held to a limit:
    # every press costs the game round trips to the X server, which the storm
    # itself floods, so on a busy machine both depend on the machine more than on
    # the game. bench/storm.sh holds them beside the same figures of a game
    # without input, measured first in the same run (STORM_QUIET=1); the loop's
    # own fairness to the timer under a flood is checked exactly in virtual time.
    use_marked_pictures
    start_playing
    if [ -n "${STORM_QUIET:-}" ]; then
        "$watch_colour" FF0000 924 15 100 40 >"$E2E_TMP/quiet" &
        E2E_PIDS+=($!)
        watcher=$!
        quiet_start=$EPOCHREALTIME
        sleep 5
        quiet_end=$EPOCHREALTIME
        quiet_boxed=$(esc_to_box)
        e2e_stop "$watcher"
        read -r quiet_seconds quiet_span <<<"$(countdown_between "$E2E_TMP/quiet" "$quiet_start" "$quiet_end")"
        echo "without input: the countdown went $quiet_seconds seconds in $quiet_span s;" \
            "Esc showed the box after $quiet_boxed ms"
        wait_message_box 1024 768
        xdotool key Return
        wait_menu
        xdotool mousemove 512 150 click 1
        wait_pixel_leaves 512 120 "$PLATE" "$PATIENCE"
        wait_pixel_leaves 512 300 "$BLACK" "$PATIENCE"
    fi
    chain=(keydown r)
    for slot in $(seq 0 999); do
        chain+=(mousemove $((slot * 37 % 1000 + 10)) $((slot * 53 % 740 + 10)))
        for press in 0 1 2 3 4 5 6 7 8 9; do
            case $(((slot + press) % 5)) in
            0 | 1 | 2) button=1 ;;
            3) button=3 ;;
            4) button=2 ;;
            esac
            chain+=(mousedown $button mouseup $button)
        done
        # Ten presses take xdotool one or two milliseconds of their own.
        chain+=(sleep 0.0085)
    done
    chain+=(keyup r)
    # The seconds shown are watched all along: the time of each change of their
    # red pixels (the marked lice and flashes have none).
    "$watch_colour" FF0000 924 15 100 40 >"$E2E_TMP/seconds" &
    E2E_PIDS+=($!)
    watcher=$!
    storm_start=$EPOCHREALTIME
    e2e_waiting "xdotool to send the storm"
    xdotool "${chain[@]}"
    storm_end=$EPOCHREALTIME
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended during the storm"
    # The countdown goes on: two changes after the storm's end, a whole second.
    e2e_waiting "the countdown to go on after the storm"
    end=$((SECONDS + PATIENCE))
    until [ "$(awk -v from="$storm_end" '$1 > from { n++ } END { print n + 0 }' "$E2E_TMP/seconds")" -ge 2 ]; do
        [ "$SECONDS" -lt "$end" ] || fail "the countdown did not go on in the $PATIENCE s after the storm"
        sleep 0.2
    done
    boxed=$(esc_to_box)
    e2e_stop "$watcher"
    # The watcher's first line is the countdown as it found it, not a change.
    echo "the seconds changed at (s into the storm):" \
        "$(awk -v s="$storm_start" 'NR > 1 { printf "%.3f ", $1 - s }' "$E2E_TMP/seconds")"
    wait_message_box 1024 768
    [ $((BOX_BOTTOM - BOX_TOP)) -gt 130 ] || fail "not the early end's box"
    read -r seconds span <<<"$(countdown_between "$E2E_TMP/seconds" "$storm_start" "$storm_end")"
    echo "storm: $(awk -v s="$storm_start" -v e="$storm_end" \
        'BEGIN { printf "10000 presses in %.1f s, %d a second", e - s, 10000 / (e - s) }');" \
        "the countdown went $seconds seconds in $span s; Esc showed the box after $boxed ms"
    xdotool key Return
    wait_menu
    quit_from_menu
    wait_exit
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after the storm"
    [ -s "$E2E_TMP/err" ] && fail "the program wrote errors"
    ;;

held-enter)
    # Enter held on the focused start button: its press starts a game whose panel
    # is missing, and its repeats, which begin after the box is up, must not close
    # the box before the player has seen it.
    rm panel.bmp
    start_game
    wait_menu
    xdotool keydown Return
    wait_message_box 1024 768
    sleep 1.5
    xdotool keyup Return
    sleep 0.2
    kill -0 "$APP_PID" 2>/dev/null || fail "the held key's repeats closed the box and ended the program"
    wait_message_box 1024 768
    xdotool key Return
    wait_exit
    expect_failed_start
    ;;

full-game)
    start_playing
    started=$SECONDS
    sleep 110
    wait_message_box 1024 768
    elapsed=$((SECONDS - started))
    echo "the end message came $elapsed s after the start"
    # The game counts ticks against absolute deadlines, so it never ends early; a
    # busy machine may make it, and the screenshots that look for the box, late,
    # which the wait for the box bounds.
    [ "$elapsed" -ge 115 ] || fail "the game ended after $elapsed s, before its 119"
    [ $((BOX_BOTTOM - BOX_TOP)) -le 130 ] || fail "the end box has more than one line"
    # The window manager's close does what the box's OK does.
    "$close_request" "$(modal_window)"
    wait_menu
    # Between the help and quit buttons, where the box stood.
    [ "$(pixel 512 440)" = "$BLACK" ] || fail "the end box is still shown"
    ;;

closing-*)
    # One modal state, left by a close request, SIGTERM, SIGINT, and the X server
    # going away, each in a program of its own.
    state=${case_name#closing-}
    case $state in
    failed-start) rm panel.bmp ;;
    help-failed) rm pravy.bmp ;;
    esac
    open_modal "$state"
    "$close_request" "$(modal_window)"
    case $state in
    early | help-failed)
        wait_menu
        quit_from_menu
        ;;
    help)
        wait_menu
        [ "$(pixel 116 151)" = "$BLACK" ] || fail "the help window is still shown"
        quit_from_menu
        ;;
    esac
    wait_exit
    expect_end "$state" "the close request"
    echo "close request: what the box's own button does"
    for signal in TERM INT; do
        open_modal "$state"
        sent=$EPOCHREALTIME
        kill -"$signal" "$APP_PID"
        wait_exit 5
        echo "SIG$signal: ended with status $APP_STATUS after $(elapsed_ms "$sent") ms"
        expect_end "$state" "SIG$signal"
    done
    open_modal "$state"
    sent=$EPOCHREALTIME
    e2e_stop "${E2E_PIDS[0]}"
    expect_display_lost "X server" "$sent" 5
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name"
