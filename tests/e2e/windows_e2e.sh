#!/usr/bin/env bash
# The game for Windows as players get it: the zip's files, then the game itself
# under Wine on a 1024 x 768 Xvfb screen, started from another folder than its
# own. Run by ./test after scripts/build-windows; screenshots are kept in
# KEEP when given.
#   windows_e2e.sh ZIP WINEPREFIX [KEEP]
source "$(dirname "$0")/lib.sh"

zip=$(realpath "$1")
prefix=$(realpath "$2")
keep=${3:-}
version=$(basename "$zip" | sed -n 's/^vsi-\(.*\)-windows-x64\.zip$/\1/p')
[ -n "$version" ] || fail "the zip's name $zip does not say the version"
repository=$(cd "$(dirname "$0")/../.." && pwd)

BLACK="0 0 0"
PLATE="153 153 153"

e2e_require_tools
command -v x86_64-w64-mingw32-objdump >/dev/null || fail "x86_64-w64-mingw32-objdump is missing"

# ---- the zip
mkdir "$E2E_TMP/game"
(cd "$E2E_TMP/game" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
game=$E2E_TMP/game
listing=$(cd "$game" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
for name in vsi.exe COPYING README.txt LiberationSans-Regular.ttf LiberationSans-Bold.ttf Lato-Black.ttf \
    DejaVuSans.ttf DejaVuSans-Bold.ttf licenses/SDL2.txt licenses/SDL2_ttf.txt licenses/freetype.txt \
    licenses/libjpeg-turbo.txt licenses/mingw-w64-runtime.txt licenses/gcc-runtime.txt \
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

# ---- the game under Wine
export WINEPREFIX=$prefix WINEDEBUG=-all,err+module WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's server outlives the program for a while, on this case's display.
trap 'wineserver -k 2>/dev/null || true; e2e_cleanup' EXIT
wineserver -k 2>/dev/null || true
start_xvfb 1024 768
mkdir "$E2E_TMP/elsewhere"
cd "$E2E_TMP/elsewhere"

start_game() {
    start_app wine "$game/vsi.exe"
}

# Wine takes a few seconds to start a program, and Direct3D's first frame may
# be black: the plate is polled for.
wait_menu() {
    wait_pixel 512 120 "$PLATE" 60
    xdotool mousemove 50 50
}

# The menu: three plates in the middle of a black screen.
start_game
wait_menu
screenshot "$E2E_TMP/menu.png"
for top in 100 300 500; do
    [ "$(pixel_of "$E2E_TMP/menu.png" 512 $((top + 20)))" = "$PLATE" ] || fail "no plate at top $top"
    [ "$(pixel_of "$E2E_TMP/menu.png" 420 $((top + 90)))" = "$PLATE" ] || fail "no plate low at top $top"
    [ "$(pixel_of "$E2E_TMP/menu.png" 512 $((top + 150)))" = "$BLACK" ] || fail "no black below top $top"
done
for point in "0 0" "1023 767" "300 300" "800 400"; do
    [ "$(pixel_of "$E2E_TMP/menu.png" $point)" = "$BLACK" ] || fail "($point) is not black"
done
echo "menu shown"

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

# Without its hair picture the game says so when a game starts, and ends with
# status 1 and a line that names the file, as on Linux.
rm "$game/hair.jpg"
start_game
wait_menu
xdotool mousemove 512 150 click 1
wait_message_box 1024 768
screenshot "$E2E_TMP/missing.png"
xdotool key Return
wait_exit 30
[ "$APP_STATUS" = 1 ] || fail "exit status $APP_STATUS, not 1, after the message"
# The C runtime ends a line on Windows with CR LF.
tr -d '\r' <"$E2E_TMP/err" | grep -qxF 'The game cannot read the picture "hair.jpg": the file does not exist.' ||
    fail "no line on standard error about hair.jpg"
echo "missing hair.jpg: the game's message, then status 1 and its line"
[ -z "$keep" ] || cp "$E2E_TMP"/*.png "$keep"/
