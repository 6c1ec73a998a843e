#!/usr/bin/env bash
# End-to-end cases for the game on desktops as players have them: under window
# managers with a panel or taskbar, on two monitors, across a change of the
# screen's size and on a keyboard layout without Latin letters.
#   desktop_e2e.sh CASE ARGUMENT PROGRAM DATA_DIR
#
#   wm MANAGER          the manager and its panel first, then the game
#   wm-late MANAGER     the game first, then the manager and its panel
#   monitors MANAGER    Xorg's dummy driver: the primary monitor right of
#                       another; MANAGER none for a bare server
#   resize menu|play    the screen shrinks and grows again in the menu, or
#                       shrinks during a game
#   layout ru|fr        the letter keys on another keyboard layout
#
# E2E_SHOTS=DIR keeps a screenshot of every step there, to look at.
source "$(dirname "$0")/lib.sh"

case_name=$1
argument=$2
program=$3
data=$4

BLACK="0 0 0"
PLATE="153 153 153"
# The menu buttons' pictures: the top edge and the left edge of the plate.
PLATE_TOP="79 79 79"
PLATE_LEFT="85 85 85"
# The dark rims along the top and the bottom of the strip's panel picture.
STRIP_RIM="70 44 24"

e2e_require_tools
case "$case_name $argument" in
"wm xfwm4" | "wm-late xfwm4") tools="xfwm4 xfce4-panel dbus-daemon" ;;
wm* | "monitors icewm") tools=$argument ;;
esac
case $case_name in
wm) tools+=" wmctrl" ;;
monitors) tools+=" Xorg xrandr" ;;
resize) tools="xrandr" ;;
layout) tools="setxkbmap xmodmap" ;;
esac
if [ "$case_name" = monitors ] && [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
    echo "skipped: Xorg's dummy video driver is not installed (./test installs it)"
    exit 77
fi
for tool in ${tools:-}; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed (./test installs it)"; exit 77; }
done

# Window managers write their settings under the home folder; none of it may
# reach the tester's own. Without a session bus SDL would start a dbus-launch
# that outlives the game: point it at a bus that is not there, unless a case
# starts its own.
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus"
mkdir -p "$XDG_CONFIG_HOME"

# The primary monitor: its place in the screen and its size. The checks below
# look at the game there.
MON_X=0 MON_Y=0 MON_W=1024 MON_H=768

# Xorg with the dummy driver, whose outputs are real RandR outputs as on a
# machine with monitors (Xvfb's one screen output cannot be placed). Up to 2048 x
# 768 of desktop; the outputs are set up afterwards with xrandr.
start_xorg_dummy() {
    mkdir "$E2E_TMP/xorg.conf.d"
    cat >"$E2E_TMP/xorg.conf" <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
    Modeline "1024x768" 63.50 1024 1072 1176 1328 768 771 775 798 -hsync +vsync
    Modeline "800x600" 38.25 800 832 912 1024 600 603 607 624 -hsync +vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1024x768" "800x600"
        Virtual 2048 768
    EndSubSection
EndSection
EOF
    Xorg -displayfd 3 -config "$E2E_TMP/xorg.conf" -configdir "$E2E_TMP/xorg.conf.d" -noreset -nolisten tcp \
        -novtswitch -sharevts -logfile "$E2E_TMP/xorg.log" 3>"$E2E_TMP/display" 2>"$E2E_TMP/xorg.err" &
    E2E_PIDS+=($!)
    use_display Xorg "$E2E_TMP/xorg.err"
}

# A screenshot of the whole screen as raw RGB, read by `at` and `span` until the
# next one; NAME is what it shows, for E2E_SHOTS.
shoot() {
    SHOT_W=$(xwininfo -root | awk '/Width:/ { print $2 }')
    import -window root -depth 8 "rgb:$E2E_TMP/shot.rgb"
    if [ -n "${E2E_SHOTS:-}" ]; then
        mkdir -p "$E2E_SHOTS"
        convert -size "${SHOT_W}x$(($(stat -c %s "$E2E_TMP/shot.rgb") / 3 / SHOT_W))" -depth 8 \
            "rgb:$E2E_TMP/shot.rgb" "$E2E_SHOTS/$case_name-$argument-$1.png"
    fi
}

# "R G B" of a pixel of the last screenshot.
at() {
    od -An -tu1 -j $((($2 * SHOT_W + $1) * 3)) -N3 "$E2E_TMP/shot.rgb" | xargs
}

# "first last": the first and the last column from X0 to X1 of row Y of the last
# screenshot that is not of a colour, black unless told; nothing when all are.
span() {
    local colour=${4:-$BLACK}
    od -An -tu1 -v -w3 -j $((($3 * SHOT_W + $1) * 3)) -N $((($2 - $1 + 1) * 3)) "$E2E_TMP/shot.rgb" |
        awk -v x0="$1" -v colour="$colour" '{ $1 = $1 } $0 != colour { if (!n++) first = NR - 1 + x0; last = NR - 1 + x0 }
                                            END { if (n) print first, last }'
}

# What is wrong with the menu in the last screenshot, for the primary monitor at
# its size W x H; nothing when it stands as it should. The three buttons have
# their left edges at W/2 - 100 and their tops at 100, 300 and 500, and nothing
# else shows: no button of an earlier layout, no panel, no other window.
menu_problem() {
    local w=$1 h=$2 left=$((MON_X + $1 / 2 - 100)) top row got first last
    for top in 100 300 500; do
        [ $((top + 98)) -lt "$h" ] || continue
        [ "$(at $((left + 100)) $((MON_Y + top)))" = "$PLATE_TOP" ] &&
            [ "$(at $((left + 100)) $((MON_Y + top + 1)))" = "$PLATE" ] &&
            [ "$(at $((left + 100)) $((MON_Y + top - 1)))" = "$BLACK" ] ||
            { echo "no button's top edge at ($((left + 100 - MON_X)), $top)"; return; }
        # Row 60 of a button: its left edge, and its plate up to the corner cut
        # off at the bottom right.
        got=$(span "$MON_X" $((MON_X + w - 1)) $((MON_Y + top + 60)))
        read -r first last <<<"${got:-0 0}"
        [ "$first" = "$left" ] && [ "$last" -ge $((left + 180)) ] && [ "$last" -le $((left + 198)) ] &&
            [ "$(at "$left" $((MON_Y + top + 60)))" = "$PLATE_LEFT" ] ||
            { echo "row $((top + 60)) is not black in columns ${got:-none}, not those of a button from $((left - MON_X))"; return; }
    done
    for row in 0 50 250 450 650 $((h - 1)); do
        [ "$row" -lt "$h" ] || continue
        got=$(span "$MON_X" $((MON_X + w - 1)) $((MON_Y + row)))
        [ -z "$got" ] || { echo "row $row is not black between columns $got"; return; }
    done
}

# Polls a check of the screen, a function that says what is wrong with the last
# screenshot or nothing, until it passes: WHAT the screen should show, then the
# check and its arguments.
wait_right() {
    local what=$1 problem= end=$((SECONDS + 60))
    shift
    e2e_waiting "the $what on $2 x $3"
    while :; do
        shoot "$what"
        problem=$("$@")
        [ -z "$problem" ] && return
        # Bounded by time, not by tries: a screenshot takes longer on a busy machine.
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    fail "the $what on $2 x $3: $problem"
}

# Waits for the menu laid out for a primary monitor of W x H.
wait_menu() {
    wait_right menu menu_problem "$1" "$2"
    # Keys go where the pointer is when no window manager hands out the focus.
    xdotool mousemove $((MON_X + 50)) $((MON_Y + 50))
}

# What is wrong with the strip of a game in play on a monitor W x H: its panel
# picture's top rim on row H - 94 and its bottom rim on rows H - 4 and H - 3 show
# that the strip lies on the bottom 99 rows, whole.
strip_problem() {
    local h=$2 x=$((MON_X + 60)) row
    for row in $((h - 94)) $((h - 4)) $((h - 3)); do
        [ "$(at "$x" $((MON_Y + row)))" = "$STRIP_RIM" ] || { echo "no rim of the strip on row $row"; return; }
    done
    [ "$(at "$x" $((MON_Y + h - 95)))" != "$STRIP_RIM" ] || echo "the strip's rim is a row too high"
}

wait_strip() {
    wait_right strip strip_problem "$1" "$2"
}

# Cartridges shown on the strip of a game on a screen W x H: the first stands at
# the strip's width - 200, each next one 50 to the left.
cartridges() {
    local w=$1 h=$2 n=0 a x
    shoot cartridges
    for a in 0 1 2 3 4 5; do
        x=$((MON_X + w + 4 - 200 - 50 * a - 2 + 20))
        [ "$(at "$x" $((MON_Y + h - 48)))" != "$(at $((x - 25)) $((MON_Y + h - 48)))" ] && n=$((n + 1))
    done
    echo $n
}

start_game() {
    start_app env --default-signal=INT "$program"
}

# Waits for the game's main window, the one it shows in the menu, and keeps its
# id in MAIN.
MAIN=
wait_main() {
    main_shown() {
        MAIN=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -1) || true
        [ -n "$MAIN" ]
    }
    poll_until 30 "the game's window" main_shown || fail "the game shows no window"
}

# "X Y W H" of a window as it stands on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
                             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

fullscreen_state() {
    xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
}

# Waits until the main window covers the primary monitor exactly, and, under a
# window manager, is in its full-screen state.
wait_covering() {
    local managed=$1 want="$MON_X $MON_Y $MON_W $MON_H" got=
    covering() {
        got=$(geometry "$MAIN")
        [ "$got" = "$want" ] && { [ "$managed" = none ] || fullscreen_state "$MAIN"; }
    }
    poll_until 30 "the main window to cover the primary monitor" covering && return
    [ "$got" = "$want" ] || fail "the main window stands at $got (x y width height), not over the primary monitor ($want)"
    fail "the main window is not in the full-screen state: $(xprop -id "$MAIN" _NET_WM_STATE)"
}

# The root window's _NET_WORKAREA as "x y width height" of the first desktop.
workarea() {
    xprop -root _NET_WORKAREA 2>/dev/null | awk -F'[=,]' 'NF >= 5 { print $2 + 0, $3 + 0, $4 + 0, $5 + 0 }'
}

# Starts a window manager with its panel or taskbar, and waits until the panel
# has taken its room from the work area: xfwm4 with xfce4-panel at the top,
# icewm and fluxbox with their taskbars at the bottom, the tiling i3 with its
# bar at the bottom.
start_wm() {
    local i area= whole
    whole="0 0 $(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
    case $1 in
    xfwm4)
        # The panel keeps its settings on a session bus (xfconf): a bus of its
        # own, which takes the settings daemon with it when it stops.
        dbus-daemon --session --nofork --print-address=3 3>"$E2E_TMP/bus" >"$E2E_TMP/bus.log" 2>&1 &
        E2E_PIDS+=($!)
        poll_until 20 "the session bus" test -s "$E2E_TMP/bus" || fail "the session bus did not start"
        DBUS_SESSION_BUS_ADDRESS=$(head -1 "$E2E_TMP/bus")
        # One panel along the top, as Xfce has it, with a task list and a clock.
        mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
        cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="27"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
    </property>
    <property name="plugin-3" type="string" value="clock"/>
  </property>
</channel>
EOF
        xfwm4 >"$E2E_TMP/wm.log" 2>&1 &
        E2E_PIDS+=($!)
        NO_AT_BRIDGE=1 xfce4-panel >"$E2E_TMP/panel.log" 2>&1 &
        E2E_PIDS+=($!)
        ;;
    icewm)
        icewm >"$E2E_TMP/wm.log" 2>&1 &
        E2E_PIDS+=($!)
        ;;
    fluxbox)
        # A style would set a wallpaper through a helper that is not there and
        # say so in a window of its own.
        mkdir -p "$HOME/.fluxbox"
        echo "background: none" >"$HOME/.fluxbox/overlay"
        fluxbox >"$E2E_TMP/wm.log" 2>&1 &
        E2E_PIDS+=($!)
        ;;
    i3)
        # The bar is drawn in a colour of its own: i3's black would not show
        # over the black menu. i3 keeps its socket in the runtime folder, or
        # else in a folder of its own in /tmp that outlives it.
        cat >"$E2E_TMP/i3.config" <<'EOF'
# i3 config file (v4)
font pango:DejaVu Sans 10
# i3 places a floating window inside the frame it would draw around it, and
# keeps that place when the window asks for no frame, as the game's dialogs do.
default_floating_border none
bar {
    tray_output none
    colors {
        background #3050a0
    }
}
EOF
        mkdir -m 700 "$E2E_TMP/run"
        XDG_RUNTIME_DIR="$E2E_TMP/run" i3 -c "$E2E_TMP/i3.config" >"$E2E_TMP/wm.log" 2>&1 &
        E2E_PIDS+=($!)
        ;;
    *) fail "no window manager $1" ;;
    esac
    panel_placed() {
        if [ "$1" = i3 ]; then
            # i3 sets no work area: its bar is in place once i3 has docked it,
            # also where a full-screen window keeps the dock from being drawn.
            [[ "$(i3-msg -t get_tree 2>/dev/null)" == *'"name":"i3bar for output'* ]]
        else
            area=$(workarea)
            [ -n "$area" ] && [ "$area" != "$whole" ]
        fi
    }
    if poll_until 30 "$1 to make room for its panel" panel_placed "$1" && [ "$1" = i3 ]; then
        echo "i3: bar docked"
        return
    fi
    echo "$1: work area $area"
    [ -n "$area" ] && [ "$area" != "$whole" ] || fail "$1 made no room for its panel"
}

# The game's data, copied so that a case may change it. The hair becomes one
# plain colour and the lice see-through (all of their key colour), so that
# everything of the field a screenshot shows is that colour but the strip, the
# labels and what lies over the game.
prepare_data() {
    mkdir "$E2E_TMP/data"
    cp "$data"/* "$E2E_TMP/data/"
    cd "$E2E_TMP/data"
    convert -size 64x36 xc:'#2E8B57' -quality 95 hair.jpg
    convert -size 112x80 xc:white BMP3:vos_ne.bmp
    convert -size 112x80 xc:white BMP3:vos_ok.bmp
}

# The checks while the game shows a dialog, WHAT it is: the dialog is part of
# the main window's picture, so the game shows no other window, and under a
# window manager the main window keeps the keyboard focus, stays the active
# window and stays in the full-screen state, above the panels.
dialog_checks() {
    local managed=$1 what=$2 windows focus active
    windows=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | xargs)
    [ "$windows" = "$MAIN" ] || fail "under the $what the game shows windows $windows, not only its main one $MAIN"
    if [ "$managed" != none ]; then
        focus=$(xdotool getwindowfocus)
        [ "$focus" = "$MAIN" ] || fail "the keyboard focus is on window $focus, not on the game's $MAIN under the $what"
        active=$(xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -1)
        [ $((active)) = "$MAIN" ] || fail "the active window is $active, not the game's $MAIN under the $what"
        fullscreen_state "$MAIN" ||
            fail "the main window left the full-screen state under the $what: $(xprop -id "$MAIN" _NET_WM_STATE)"
    fi
}

# What is wrong with the help window in the last screenshot: it is white,
# 792 x 466, centred on the primary monitor W x H, over the black menu, which
# no panel covers.
help_problem() {
    local left=$((MON_X + ($1 - 792) / 2)) top=$((MON_Y + ($2 - 466) / 2)) point
    for point in "$left $top" "$((left + 791)) $top" "$left $((top + 465))" "$((left + 791)) $((top + 465))"; do
        [ "$(at $point)" = "255 255 255" ] || { echo "($point) is not the help window"; return; }
    done
    for point in "$((left - 1)) $top" "$left $((top - 1))" "$((left + 792)) $((top + 465))" "$((left + 791)) $((top + 466))"; do
        [ "$(at $point)" = "$BLACK" ] || { echo "($point) is not the black menu around the help window"; return; }
    done
    edges_problem "$1" "$2" "$BLACK"
}

# What is wrong with the top and the bottom row of the primary monitor W x H:
# the game's own COLOUR fills them, and no panel or taskbar shows there.
edges_problem() {
    local row got
    for row in 0 $(($2 - 1)); do
        got=$(span "$MON_X" $((MON_X + $1 - 1)) $((MON_Y + row)) "$3")
        [ -z "$got" ] || { echo "row $row is not the game's ($3) in columns $got"; return; }
    done
}

# The help window over the menu, a click beside it on the start button going
# nowhere, and its close button taking it away.
help_over_menu() {
    local managed=$1 problem
    xdotool mousemove $((MON_X + MON_W / 2)) $((MON_Y + 350)) click 1
    wait_right help help_problem "$MON_W" "$MON_H"
    dialog_checks "$managed" "help window"
    xdotool mousemove $((MON_X + MON_W / 2)) $((MON_Y + 120)) click 1
    sleep 0.3
    shoot beside
    problem=$(help_problem "$MON_W" "$MON_H")
    [ -z "$problem" ] || fail "after a click beside the help window: $problem"
    xdotool mousemove $((MON_X + (MON_W - 792) / 2 + 592 + 100)) $((MON_Y + (MON_H - 466) / 2 + 368 + 50)) click 1
    wait_menu "$MON_W" "$MON_H"
}

# A game from the menu to the menu: the strip whole at the bottom, Esc's box
# centred over the game, and Enter taking it away.
play_and_end_early() {
    local managed=$1 problem
    xdotool mousemove $((MON_X + MON_W / 2)) $((MON_Y + 150)) click 1
    wait_strip "$MON_W" "$MON_H"
    xdotool key Escape
    wait_message_box "$MON_W" "$MON_H" "$MON_X" "$MON_Y"
    [ -n "${E2E_SHOTS:-}" ] && cp "$E2E_TMP/box.png" "$E2E_SHOTS/$case_name-$argument-box.png"
    dialog_checks "$managed" box
    # The field, plain and without lice, shows whole around the box: no panel
    # comes over the game while the box is up.
    sleep 0.3
    shoot box
    problem=$(edges_problem "$MON_W" "$MON_H" "$(at $((MON_X + MON_W / 4)) $((MON_Y + MON_H / 4)))")
    [ -z "$problem" ] || fail "the game under the box: $problem"
    xdotool key Return
    wait_menu "$MON_W" "$MON_H"
}

# A press on KONIEC carried onto the other monitor and let go there: the
# release still reaches the game, so the button comes up again and clicks
# nothing (SDL takes the pointer for the window while a button is down).
press_carried_away() {
    xdotool mousemove $((MON_X + MON_W / 2)) $((MON_Y + 550)) mousedown 1
    e2e_waiting "KONIEC held down"
    local end=$((SECONDS + 30))
    while shoot held && [ -z "$(menu_problem "$MON_W" "$MON_H")" ]; do
        [ "$SECONDS" -lt "$end" ] || fail "KONIEC does not look held down"
        sleep 0.1
    done
    xdotool mousemove 400 300
    sleep 0.3
    xdotool mouseup 1
    wait_menu "$MON_W" "$MON_H"
}

quit_and_check() {
    xdotool mousemove $((MON_X + MON_W / 2)) $((MON_Y + 550)) click 1
    wait_exit
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after KONIEC"
    [ -s "$E2E_TMP/err" ] && fail "the program wrote errors"
    return 0
}

prepare_data
case "$case_name" in
wm | wm-late)
    start_xvfb "$MON_W" "$MON_H"
    [ "$case_name" = wm ] && start_wm "$argument"
    start_game
    wait_main
    if [ "$case_name" = wm-late ]; then
        wait_covering none
        wait_menu "$MON_W" "$MON_H"
        start_wm "$argument"
    fi
    wait_covering "$argument"
    wait_menu "$MON_W" "$MON_H"
    if [ "$case_name" = wm ]; then
        # Taken out of the full-screen state the way a pager or a key of the
        # window manager does it, the game asks for it again.
        wmctrl -i -r "$MAIN" -b remove,fullscreen || fail "wmctrl could not reach the main window"
        wait_covering "$argument"
        wait_menu "$MON_W" "$MON_H"
    fi
    help_over_menu "$argument"
    play_and_end_early "$argument"
    quit_and_check
    ;;

monitors)
    start_xorg_dummy
    # A 1280 x 720 monitor on the left, and right of it the primary one, 1024 x 768.
    xrandr --addmode DUMMY1 1024x768
    xrandr --addmode DUMMY1 800x600
    xrandr --output DUMMY0 --mode 1280x720 --pos 0x0 --output DUMMY1 --mode 1024x768 --pos 1280x0 --primary
    MON_X=1280
    echo "monitors: $(xrandr --listactivemonitors | tail -n +2 | xargs)"
    [ "$argument" != none ] && start_wm "$argument"
    start_game
    wait_main
    wait_covering "$argument"
    wait_menu "$MON_W" "$MON_H"
    press_carried_away
    play_and_end_early "$argument"
    # The primary monitor changes its mode where it stands: the window follows.
    xrandr --output DUMMY1 --mode 800x600
    MON_W=800 MON_H=600
    wait_covering "$argument"
    wait_menu "$MON_W" "$MON_H"
    quit_and_check
    ;;

resize)
    # Xvfb's screen shrinks through a mode of its own; it cannot grow beyond the
    # size it started with.
    start_xvfb "$MON_W" "$MON_H"
    xrandr --newmode 800x600 38.25 800 832 912 1024 600 603 607 624 -hsync +vsync
    xrandr --addmode screen 800x600
    start_game
    wait_main
    wait_covering none
    wait_menu "$MON_W" "$MON_H"
    if [ "$argument" = menu ]; then
        # The menu is laid out at once for each new size, with nothing left of
        # the old one.
        xrandr --output screen --mode 800x600
        MON_W=800 MON_H=600
        wait_covering none
        wait_menu "$MON_W" "$MON_H"
        xrandr --output screen --mode 1024x768
        MON_W=1024 MON_H=768
        wait_covering none
        wait_menu "$MON_W" "$MON_H"
    else
        # A game in progress goes on in the new screen: the strip at its new
        # bottom with the six cartridges, the hair to its far corner; Esc still
        # ends it early, and the box stands in the middle of the new screen.
        xdotool mousemove 512 150 click 1
        wait_strip "$MON_W" "$MON_H"
        xrandr --output screen --mode 800x600
        MON_W=800 MON_H=600
        wait_covering none
        wait_strip "$MON_W" "$MON_H"
        [ -n "$(menu_problem "$MON_W" "$MON_H")" ] || fail "the menu came back during the game"
        [ "$(at $((MON_W - 1)) $((MON_H - 120)))" != "$BLACK" ] || fail "no hair at the new screen's far corner"
        [ "$(cartridges "$MON_W" "$MON_H")" = 6 ] || fail "the strip in the new screen does not show six cartridges"
        xdotool key Escape
        wait_message_box "$MON_W" "$MON_H"
        [ $((BOX_BOTTOM - BOX_TOP)) -gt 130 ] || fail "not the early end's box: the game did not go on"
        xdotool key Return
        wait_menu "$MON_W" "$MON_H"
        # The next game is laid out for the new screen.
        play_and_end_early none
    fi
    quit_and_check
    ;;

layout)
    # The letter keys: on a layout without Latin letters, Q and R are the keys
    # where a US keyboard has them; on a Latin layout they are the letters,
    # wherever it puts them, and the key at the US Q is its own letter.
    case $argument in
    ru) reload=Cyrillic_ka quit=Cyrillic_shorti at_q= ;;
    fr) reload=r quit=q at_q=a ;;
    *) fail "no layout $argument" ;;
    esac
    start_xvfb "$MON_W" "$MON_H"
    setxkbmap "$argument"
    # The keys xdotool is to press are on the keyboard where the layout has them
    # (else it would lend them a spare key of its own).
    keymap=$(xmodmap -pke)
    for key in "$reload 27" "$quit $([ -n "$at_q" ] && echo 38 || echo 24)" ${at_q:+"$at_q 24"}; do
        read -r sym code <<<"$key"
        grep -qE "^keycode +$code = $sym " <<<"$keymap" || fail "$sym is not on keycode $code in layout $argument"
    done
    start_game
    wait_main
    wait_menu "$MON_W" "$MON_H"
    xdotool mousemove 512 150 click 1
    wait_strip "$MON_W" "$MON_H"
    # A shot takes a cartridge only while lice are on the field: the first come
    # after two seconds, and one that is hit is gone. Shoot until the magazine is
    # empty.
    sleep 2
    for i in $(seq 30); do
        xdotool mousemove 300 50 click 1
        sleep 0.2
        left=$(cartridges "$MON_W" "$MON_H")
        [ "$left" = 0 ] && break
    done
    [ "$left" = 0 ] || fail "$left cartridges left after $i shots"
    xdotool key "$reload"
    reloaded() { [ "$(cartridges "$MON_W" "$MON_H")" = 6 ]; }
    poll_until 30 "$reload to reload" reloaded || fail "$reload did not reload in layout $argument"
    if [ -n "$at_q" ]; then
        xdotool key "$at_q"
        sleep 0.5
        screenshot "$E2E_TMP/still.png"
        [ -z "$(span_of_colour "$E2E_TMP/still.png" "${MON_W}x1+0+$((MON_H / 2))" "$BOX_FRAME")" ] ||
            fail "$at_q, at the place of Q on a US keyboard, ended the game in layout $argument"
    fi
    xdotool key "$quit"
    wait_message_box "$MON_W" "$MON_H"
    xdotool key Return
    wait_menu "$MON_W" "$MON_H"
    quit_and_check
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name $argument"
