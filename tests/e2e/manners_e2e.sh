#!/usr/bin/env bash
# How the program behaves as a Unix command, with no game played:
#   manners_e2e.sh CASE PROGRAM DATA_DIR
#   command-line: -h, --help and --version answer on standard output without a
#                 display; anything else is one line and the usage on standard
#                 error, with status 2.
#   no-bus:       without a session bus the game starts none: no daemon is left
#                 and nothing is written under HOME.
#   closed-descriptors: started with standard descriptors closed, the game finds
#                 them open on /dev/null, and a lost display ends it with status 1
#                 (not by SIGPIPE), its line on standard error where that is open.
source "$(dirname "$0")/lib.sh"

case_name=$1
program=$2
data=$3

PLATE="153 153 153"

wait_menu() {
    wait_pixel 400 120 "$PLATE"
}

quit_from_menu() {
    xdotool mousemove 400 550 click 1
}

# Processes whose environment carries the HOME given: what the game started.
processes_with_home() {
    local pid
    for pid in $(pgrep -x dbus-daemon) $(pgrep -x dbus-launch); do
        tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "HOME=$1" && echo "$pid"
    done
    return 0
}

case "$case_name" in
command-line)
    # arguments          status  stream  first line
    TABLE="
--help                   0       out     Usage: vsi [-h | --help | --version]
-h                       0       out     Usage: vsi [-h | --help | --version]
--version                0       out     vsi @VERSION@
--help_--version         0       out     Usage: vsi [-h | --help | --version]
--version_-h             0       out     vsi @VERSION@
-x                       2       err     vsi: unknown argument '-x'
-help                    2       err     vsi: unknown argument '-help'
--versio                 2       err     vsi: unknown argument '--versio'
--version_extra          2       err     vsi: unknown argument 'extra'
"
    version=$4
    while read -r args status stream first; do
        [ -n "$args" ] || continue
        first=${first/@VERSION@/$version}
        # No display at all: an argument that opened one would fail on that instead.
        got=0
        env -u DISPLAY -u WAYLAND_DISPLAY "$program" ${args//_/ } >"$E2E_TMP/out" 2>"$E2E_TMP/err" || got=$?
        [ "$got" = "$status" ] || fail "$args: status $got, expected $status"
        other=err
        [ "$stream" = err ] && other=out
        [ "$(head -n 1 "$E2E_TMP/$stream")" = "$first" ] || fail "$args: the first line of std$stream is not '$first'"
        [ ! -s "$E2E_TMP/$other" ] || fail "$args: std$other is not empty"
        # The usage follows a complaint, as it follows --help; the version stands alone.
        grep -qxF "Usage: vsi [-h | --help | --version]" "$E2E_TMP/$stream" ||
            [ "$first" = "vsi $version" ] || fail "$args: no usage on std$stream"
        echo "ok: ${args//_/ }: status $got"
    done <<<"$TABLE"
    ;;

no-bus)
    e2e_require_tools
    command -v dbus-launch >/dev/null 2>&1 || { echo "skipped: dbus-launch is not installed (./test installs it)"; exit 77; }
    start_xvfb 800 600
    home="$E2E_TMP/home"
    mkdir "$home"
    cd "$data"
    start_app env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR HOME="$home" "$program"
    wait_menu
    quit_from_menu
    wait_exit
    left=$(processes_with_home "$home")
    for pid in $left; do kill "$pid" 2>/dev/null || true; done
    [ -z "$left" ] || fail "the game left a bus behind: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
    [ -z "$(ls -A "$home")" ] || fail "the game wrote under HOME: $(ls -A "$home")"
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after KONIEC"
    ;;

closed-descriptors)
    e2e_require_tools
    cd "$data"
    # closed descriptors
    for closed in "0 1 2" "0 1" "2"; do
        start_xvfb 800 600
        server=${E2E_PIDS[-1]}
        : >"$E2E_TMP/err"
        case $closed in
        "0 1 2") "$program" 0<&- 1>&- 2>&- & ;;
        "0 1") "$program" 0<&- 1>&- 2>"$E2E_TMP/err" & ;;
        "2") "$program" 0</dev/null >/dev/null 2>&- & ;;
        esac
        APP_PID=$!
        E2E_PIDS+=("$APP_PID")
        wait_menu
        for fd in $closed; do
            [ "$(readlink "/proc/$APP_PID/fd/$fd")" = /dev/null ] ||
                fail "descriptor $fd, closed at the start, leads to $(readlink "/proc/$APP_PID/fd/$fd")"
        done
        sent=$EPOCHREALTIME
        e2e_stop "$server"
        if [[ $closed == *2* ]]; then
            wait_exit 1
            [ "$APP_STATUS" = 1 ] || fail "closed $closed: exit status $APP_STATUS when the X server went away"
        else
            expect_display_lost "X server" "$sent" 1
        fi
        echo "ok: closed $closed: status $APP_STATUS"
    done
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
echo "passed: $case_name"
