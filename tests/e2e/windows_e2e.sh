#!/usr/bin/env bash
# The game for Windows as players get it: the zip's files and what Windows reads
# of vsi.exe, then the game itself under Wine on a 1024 x 768 Xvfb screen,
# unpacked into a folder named with Slovak letters and a space and started from
# another folder than its own; its text drawn pixel for pixel as the Linux
# build draws it; its command line answered in a console and in a box; a failed
# start in a system message box. Run by ./test after scripts/build-windows;
# screenshots are kept in KEEP when given.
#   windows_e2e.sh ZIP WINEPREFIX LINUX_PROGRAM [KEEP]
source "$(dirname "$0")/lib.sh"

zip=$(realpath "$1")
prefix=$(realpath "$2")
keep=${4:-}
version=$(basename "$zip" | sed -n 's/^vsi-\(.*\)-windows-x64\.zip$/\1/p')
[ -n "$version" ] || fail "the zip's name $zip does not say the version"
repository=$(cd "$(dirname "$0")/../.." && pwd)
[ -x "${3:-}" ] || fail "no Linux build of the game (${3:-not given}) to compare the text with"
linux_program=$(realpath "$3")

BLACK="0 0 0"
PLATE="153 153 153"

e2e_require_tools
command -v x86_64-w64-mingw32-objdump >/dev/null || fail "x86_64-w64-mingw32-objdump is missing"

# ---- the zip
game="$E2E_TMP/Hry/Vši ľúbia"
mkdir -p "$game"
(cd "$game" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
listing=$(cd "$game" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
for name in vsi.exe COPYING.txt README.txt LiberationSans-Regular.ttf LiberationSans-Bold.ttf Lato-Black.ttf \
    DejaVuSans.ttf DejaVuSans-Bold.ttf licenses/SDL2.txt licenses/SDL2_ttf.txt licenses/HarfBuzz.txt \
    licenses/freetype.txt licenses/libjpeg-turbo.txt licenses/mingw-w64-runtime.txt licenses/gcc-runtime.txt \
    licenses/fonts-liberation2.txt licenses/fonts-lato.txt licenses/fonts-dejavu-core.txt; do
    grep -qxF "$name" <<<"$listing" || fail "$name is not in the zip"
done
grep -qi '\.dll$' <<<"$listing" && fail "the zip holds a DLL: $(grep -i '\.dll$' <<<"$listing")"
pictures=0
for picture in "$repository"/data/*; do
    cmp -s "$picture" "$game/$(basename "$picture")" || fail "$(basename "$picture") differs from data/"
    pictures=$((pictures + 1))
done
[ "$pictures" = 8 ] || fail "$pictures pictures in data/, not 8"
grep -q "$version" "$game/README.txt" || fail "README.txt does not name version $version"

# Every text opens well in any Notepad: UTF-8 with a byte-order mark, and no
# line end without its CR.
while IFS= read -r text; do
    [ "$(head -c 3 "$game/$text" | od -An -tx1 | xargs)" = "ef bb bf" ] || fail "$text has no UTF-8 byte-order mark"
    lines=$(wc -l <"$game/$text")
    [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$game/$text")" = "$lines" ] || fail "$text has a line end without CR"
done < <(grep '\.txt$' <<<"$listing")
# The players' language first: the Slovak controls come before the English ones.
slovak=$(grep -n "R: nabitie prázdneho zásobníka zadarmo" "$game/README.txt" | cut -d : -f 1)
english=$(grep -n "R: reload an empty magazine for free" "$game/README.txt" | cut -d : -f 1)
[ -n "$slovak" ] && [ -n "$english" ] && [ "$slovak" -lt "$english" ] ||
    fail "README.txt does not give the controls in Slovak, then in English"

# One static GUI program that imports only Windows' own DLLs, with its icon and
# version in its resources.
headers=$(x86_64-w64-mingw32-objdump -p "$game/vsi.exe")
grep -q "Subsystem.*Windows GUI" <<<"$headers" || fail "vsi.exe is not a GUI program"
imports=$(awk '/DLL Name:/ { print toupper($3) }' <<<"$headers" | sort -u | xargs)
echo "vsi.exe imports: $imports"
for dll in $imports; do
    case $dll in
    ADVAPI32.DLL | GDI32.DLL | IMM32.DLL | KERNEL32.DLL | MSVCRT.DLL | OLE32.DLL | OLEAUT32.DLL | SETUPAPI.DLL | \
        SHELL32.DLL | USER32.DLL | VERSION.DLL | WINMM.DLL | CFGMGR32.DLL | API-MS-WIN-*) ;;
    *) fail "vsi.exe imports $dll, which Windows does not have" ;;
    esac
done
resources=$(strings -el "$game/vsi.exe")
grep -qx MAINICON <<<"$resources" || fail "no MAINICON among the resources"
grep -qx "$version" <<<"$resources" || fail "no version $version in the version information"
grep -qx "vsi.exe" <<<"$resources" || fail "the version information names no vsi.exe"

# Windows 7 in the header, as the manifest says.
for field in MajorOSystemVersion MajorSubsystemVersion; do
    grep -qx "$field"$'\t'6 <<<"$headers" || fail "the header's $field is not 6"
    grep -qx "${field/Major/Minor}"$'\t'1 <<<"$headers" || fail "the header's ${field/Major/Minor} is not 1"
done
# The manifest, read back out of the exe as the resource Windows looks for:
# RT_MANIFEST (24), id 1, given as quoted lines.
manifest=$(x86_64-w64-mingw32-windres -i "$game/vsi.exe" -O rc | sed -n '/^1 24 /,/^END/p' |
    sed -n 's/^ *"\(.*\)"$/\1/p' | tr -d '\n' | sed 's/\\n/\n/g; s/""/"/g')
[ -n "$manifest" ] || fail "vsi.exe has no manifest resource 1"
for entry in '<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>' \
    '<supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>' \
    '<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
    '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>' \
    '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
    '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>' \
    '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'; do
    grep -qF -- "$entry" <<<"$manifest" || fail "the manifest lacks $entry"
done
echo "manifest: Windows 7 to 11, per-monitor DPI, long paths, UTF-8; header 6.1"

# ---- the game under Wine
# msgbox's trace says what a system message box shows.
export WINEPREFIX=$prefix WINEDEBUG=-all,err+module,trace+msgbox WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's server outlives the program for a while, on this case's display.
trap 'wineserver -k 2>/dev/null || true; e2e_cleanup' EXIT
wineserver -k 2>/dev/null || true
start_xvfb 1024 768
mkdir "$E2E_TMP/elsewhere"
cd "$E2E_TMP/elsewhere"

start_game() {
    start_app wine "$game/vsi.exe" "$@"
}

# Wine takes a few seconds to start a program, and Direct3D's first frame may
# be black: the plate is polled for.
wait_menu() {
    wait_pixel 512 120 "$PLATE" 60
    xdotool mousemove 50 50
}

# What both builds draw with their fonts, each screen kept as WHO-*.png: the
# menu, the strip's score label and the Esc box of a game ended at once (so
# its score is 0), and then the menu again.
SCORE_LABEL=260x70+140+682
text_screens() {
    local who=$1
    settled_screenshot "$E2E_TMP/$who-menu.png" 1024x768+0+0
    xdotool mousemove 512 150 click 1
    wait_pixel_leaves 30 720 "$BLACK" 200
    wait_pixel_leaves 512 300 "$BLACK" 100
    settled_screenshot "$E2E_TMP/$who-play.png" "$SCORE_LABEL"
    convert "$E2E_TMP/$who-play.png" -crop "$SCORE_LABEL" +repage "$E2E_TMP/$who-score.png"
    xdotool key Escape
    wait_message_box 1024 768
    keep_box "$who-esc"
    xdotool key Return
    wait_menu
}
# A screenshot whose area (WxH+X+Y) is the same in the next one: a frame may
# reach the screen a band of rows at a time.
settled_screenshot() {
    screenshot "$1"
    poll_until 20 "the screen to settle in $2" same_again "$1" "$2" || fail "the screen did not settle in $2"
}
same_again() {
    local differ
    screenshot "$E2E_TMP/again.png"
    differ=$(compare -metric AE -extract "$2" "$1" "$E2E_TMP/again.png" null: 2>&1) || true
    mv "$E2E_TMP/again.png" "$1"
    [ "$differ" = 0 ]
}
# The game's own box as it stands in box.png, kept as NAME.png.
keep_box() {
    convert "$E2E_TMP/box.png" -crop $((BOX_RIGHT - BOX_LEFT + 1))x$((BOX_BOTTOM - BOX_TOP + 1))+$BOX_LEFT+$BOX_TOP \
        +repage "$E2E_TMP/$1.png"
}
# Without its hair picture the game says so when a game starts, in its own box
# (kept as WHO-failed.png), and ends with status 1 and a line that names the file.
picture_failure() {
    local who=$1
    wait_menu
    xdotool mousemove 512 150 click 1
    wait_message_box 1024 768
    keep_box "$who-failed"
    xdotool key Return
    wait_exit 30
    [ "$APP_STATUS" = 1 ] || fail "$who: exit status $APP_STATUS, not 1, after the message"
    # The C runtime ends a line on Windows with CR LF.
    tr -d '\r' <"$E2E_TMP/err" | grep -qxF 'The game cannot read the picture "hair.jpg": the file does not exist.' ||
        fail "$who: no line on standard error about hair.jpg"
}

# The menu: three plates in the middle of a black screen.
start_game
wait_menu
text_screens windows
for top in 100 300 500; do
    [ "$(pixel_of "$E2E_TMP/windows-menu.png" 512 $((top + 20)))" = "$PLATE" ] || fail "no plate at top $top"
    [ "$(pixel_of "$E2E_TMP/windows-menu.png" 420 $((top + 90)))" = "$PLATE" ] || fail "no plate low at top $top"
    [ "$(pixel_of "$E2E_TMP/windows-menu.png" 512 $((top + 150)))" = "$BLACK" ] || fail "no black below top $top"
done
for point in "0 0" "1023 767" "300 300" "800 400"; do
    [ "$(pixel_of "$E2E_TMP/windows-menu.png" $point)" = "$BLACK" ] || fail "($point) is not black"
done
echo "menu shown; a game ended at once with Esc, and the menu back"

# ŠTART: the strip with its six cartridges along the bottom.
xdotool mousemove 512 150 click 1
wait_pixel_leaves 30 720 "$BLACK" 200
wait_pixel_leaves 512 300 "$BLACK" 100
screenshot "$E2E_TMP/play.png"
[ "$(pixel_of "$E2E_TMP/play.png" 512 120)" != "$PLATE" ] || fail "the start button is still shown"
[ "$(pixel_of "$E2E_TMP/play.png" 512 300)" != "$BLACK" ] || fail "no hair on the field"
[ "$(cartridges)" = 6 ] || fail "$(cartridges) cartridges at the start, not 6"
echo "playing, six cartridges"

# A shot spends a cartridge once the field holds lice; before the first ones
# come, two seconds into the game, a press does nothing. They crawl in over the
# hair, below the labels that count the seconds down.
field_changed() {
    screenshot "$E2E_TMP/now.png"
    local differ
    differ=$({ compare -metric AE -extract 1024x560+0+80 "$E2E_TMP/play.png" "$E2E_TMP/now.png" null: 2>&1 ||
        true; } | awk '{ printf "%d", $1 }')
    [ "${differ:-0}" -gt 0 ]
}
poll_until 60 "the first lice on the field" field_changed || fail "no lice came"
xdotool mousemove 300 50 click 1
one_spent() { [ "$(cartridges)" = 5 ]; }
poll_until 60 "a cartridge to be spent" one_spent || fail "$(cartridges) cartridges after a shot, not 5"
echo "a shot spent a cartridge"

# Esc ends the game early with its box; Return closes it, and the menu is back.
xdotool key Escape
wait_message_box 1024 768
xdotool key Return
wait_menu

# KONIEC ends the program cleanly.
xdotool mousemove 512 550 click 1
wait_exit 30
[ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after KONIEC"
echo "KONIEC: status 0"

mv "$game/hair.jpg" "$E2E_TMP/hair.jpg"
start_game
picture_failure windows
echo "missing hair.jpg: the game's message, then status 1 and its line"
mv "$E2E_TMP/hair.jpg" "$game/hair.jpg"

# ---- a failed start and the command line, where a Windows player sees them
# A system message box: msgbox's trace gives its text, and it is a window of
# the game's title smaller than the screen.
system_box_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Vši$' 2>/dev/null); do
        [ "$(xwininfo -id "$id" | awk '/Width:/ { print $2 }')" -lt 1024 ] && SYSTEM_BOX=$id && return 0
    done
    return 1
}
wait_system_box() {
    local says=$1
    poll_until 60 "a system message box saying $says" grep -qF "$says" "$E2E_TMP/err" ||
        fail "no system message box saying $says"
    poll_until 30 "the system message box's window" system_box_window || fail "no window shows the box"
    screenshot "$E2E_TMP/system-box.png"
}
# Return on the box, which has the keyboard unless a window of the game took it.
close_system_box() {
    xdotool windowfocus "$SYSTEM_BOX" key Return
}

# A font file missing (a half-unpacked zip): the sentence in a box, then status 1.
mv "$game/LiberationSans-Bold.ttf" "$E2E_TMP/"
start_game
wait_system_box 'MSGBOX_OnInit L"No font could be found: the file '
grep -F 'MSGBOX_OnInit L"No font could be found: ' "$E2E_TMP/err" |
    grep -qF 'LiberationSans-Bold.ttf is missing. Unpack the whole zip of the game into one folder."' ||
    fail "the box does not name the missing font"
mv "$E2E_TMP/system-box.png" "$E2E_TMP/no-font.png"
close_system_box
wait_exit 30
[ "$APP_STATUS" = 1 ] || fail "exit status $APP_STATUS, not 1, after the box about the font"
mv "$E2E_TMP/LiberationSans-Bold.ttf" "$game/"
echo "missing font: a system message box with the sentence, then status 1"

# Started from a console, --version answers in it: start /wait gives the
# program no handles of its own, and script gives Wine a terminal, which Wine
# makes the console of cmd.
cd "$game"
status=0
e2e_waiting "--version in a console"
timeout 60 script -qec "wine cmd /c start /wait vsi.exe --version" /dev/null </dev/null >"$E2E_TMP/console" 2>&1 ||
    status=$?
[ "$status" = 0 ] || fail "--version in a console: status $status"
tr -d '\r' <"$E2E_TMP/console" | grep -qF "vsi $version" || fail "--version wrote no 'vsi $version' to the console"
grep -q MSGBOX_OnInit "$E2E_TMP/console" && fail "--version in a console showed a box"
echo "--version in a console: vsi $version"
# Without a console (as from a shortcut) an unknown option is a box with the
# usage, and status 2. No terminal on standard input either: Wine would make
# it the console.
start_app wine cmd /c start /wait vsi.exe --bad </dev/null
wait_system_box "MSGBOX_OnInit L\"vsi: unknown argument '--bad'\\nUsage: vsi [-h | --help | --version]"
mv "$E2E_TMP/system-box.png" "$E2E_TMP/unknown-option.png"
close_system_box
wait_exit 30
[ "$APP_STATUS" = 2 ] || fail "exit status $APP_STATUS, not 2, after an unknown option"
echo "unknown option without a console: a box with the usage, then status 2"
wineserver -k 2>/dev/null || true

# ---- the same text pixels as the Linux build's
mkdir "$E2E_TMP/linux"
cp "$repository"/data/* "$E2E_TMP/linux/"
cd "$E2E_TMP/linux"
start_app "$linux_program"
wait_menu
text_screens linux
xdotool mousemove 512 550 click 1
wait_exit 30
rm hair.jpg
start_app "$linux_program"
picture_failure linux
[ -z "$keep" ] || cp "$E2E_TMP"/*.png "$keep"/
for screen in menu score esc failed; do
    differ=$(compare -metric AE "$E2E_TMP/windows-$screen.png" "$E2E_TMP/linux-$screen.png" null: 2>&1) || true
    [ "$differ" = 0 ] || fail "the $screen differs from the Linux build's: $differ"
done
echo "menu, score label, Esc box and picture box: the same pixels as the Linux build's"
