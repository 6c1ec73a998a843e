#!/usr/bin/env bash
# The game as `cmake --install` lays it out, checked where a player meets it.
#   installed_game.sh CASE CMAKE BUILD_DIR VERSION
#   start:    the tree, installed and then moved, starts from its launcher by name
#             from another folder: the menu shows, the window carries the game's
#             name and the class the desktop entry names, and KONIEC ends it.
#   metadata: the desktop entry, the AppStream metadata, the icons and the
#             manual page pass their validators and agree with each other.
source "$(dirname "$0")/../e2e/lib.sh"

case_name=$1
cmake=$2
build=$3
version=$4

PLATE="153 153 153"

install_tree() {
    "$cmake" --install "$build" --prefix "$1" >"$E2E_TMP/install.log" || {
        cat "$E2E_TMP/install.log" >&2
        fail "cmake --install into $1 failed"
    }
}

# The value of a key of the installed desktop entry's main group.
desktop_key() {
    sed -n "s/^$2=//p" "$1" | head -n 1
}

case "$case_name" in
start)
    e2e_require_tools
    install_tree "$E2E_TMP/staging"
    # Moving the tree leaves any path written at install time pointing nowhere.
    mv "$E2E_TMP/staging" "$E2E_TMP/moved"
    mkdir "$E2E_TMP/path"
    ln -s "$E2E_TMP/moved/games/vsi" "$E2E_TMP/path/vsi"
    entry=$(ls "$E2E_TMP"/moved/share/applications/*.desktop)
    [ "$(desktop_key "$entry" Exec)" = vsi ] || fail "the desktop entry does not start vsi"

    start_xvfb 1024 768
    cd /
    PATH="$E2E_TMP/path:$PATH" start_app vsi
    wait_pixel 512 120 "$PLATE"

    class=$(desktop_key "$entry" StartupWMClass)
    [ -n "$class" ] || fail "the desktop entry names no StartupWMClass"
    found=
    for window in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
        if [ "$(xprop -id "$window" WM_CLASS)" = "WM_CLASS(STRING) = \"$class\", \"$class\"" ]; then
            found=$window
        fi
    done
    [ -n "$found" ] || fail "no window of class $class"
    [ "$(xprop -id "$found" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Vši"' ] ||
        fail "the window's title is $(xprop -id "$found" _NET_WM_NAME)"

    xdotool mousemove 512 550 click 1
    wait_exit
    [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after KONIEC"
    ;;

metadata)
    for tool in desktop-file-validate appstreamcli identify man; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed (./test installs it)"; exit 77; }
    done
    # validate-tree expects the layout under /usr.
    install_tree "$E2E_TMP/root/usr"
    share="$E2E_TMP/root/usr/share"
    entry=$(ls "$share"/applications/*.desktop)
    id=$(basename "$entry" .desktop)

    desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
    appstreamcli validate-tree --no-net "$E2E_TMP/root" || fail "appstreamcli rejects the installed tree"
    metainfo="$share/metainfo/$id.metainfo.xml"
    [ -f "$metainfo" ] || fail "no metadata for the desktop entry's id $id"
    grep -qF "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metadata does not launch $id.desktop"
    [ "$(desktop_key "$entry" Icon)" = "$id" ] || fail "the desktop entry's icon is not $id"
    [ "$(desktop_key "$entry" StartupWMClass)" = "$id" ] || fail "the desktop entry's window class is not $id"

    # Every size a theme looks up, drawn at that size, with a see-through ground.
    for size in 16 32 48 64 128 256 512; do
        icon="$share/icons/hicolor/${size}x${size}/apps/$id.png"
        [ -f "$icon" ] || fail "no $size-pixel icon"
        got=$(identify -format "%w %h %[channels] %[fx:int(255*p{0,0}.a)]" "$icon")
        [ "$got" = "$size $size srgba 0" ] || fail "icon $icon: $got, expected $size $size srgba 0"
    done

    # groff's warnings go to standard error; a clean page has none.
    page="$share/man/man6/vsi.6.gz"
    [ -f "$page" ] || fail "no manual page in section 6"
    MANWIDTH=80 man --warnings -l "$page" >"$E2E_TMP/page.txt" 2>"$E2E_TMP/page.err"
    [ ! -s "$E2E_TMP/page.err" ] || { cat "$E2E_TMP/page.err" >&2; fail "the manual page has warnings"; }
    for heading in SYNOPSIS OPTIONS CONTROLS FILES; do
        grep -q "^$heading" "$E2E_TMP/page.txt" || fail "the manual page has no $heading"
    done

    # One release, named alike by the build, the metadata, the Debian changelog
    # and the manual page.
    grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"
    head -n 1 "$(dirname "$0")/../../debian/changelog" | grep -qF "vsi ($version)" ||
        fail "the changelog's latest entry is not $version"
    zcat "$page" | grep -q "^\.TH VSI 6 .*\"Vši $version\"" || fail "the manual page is not of version $version"
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
echo "passed: $case_name"
