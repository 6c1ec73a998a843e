# Installs the Debian packages named in its arguments when any of them is missing.
# Sourced by ./play and ./test.

GAME_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libjpeg-dev
               libxrandr-dev libxext-dev libwayland-dev libxkbcommon-dev wayland-protocols
               fonts-liberation2 fonts-dejavu-core fonts-lato)
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick x11-utils
               clang libclang-rt-14-dev clang-format-14 build-essential dpkg-dev debhelper devscripts lintian
               desktop-file-utils appstream man-db dbus-x11
               xfwm4 xfce4-panel icewm xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
               x11-xkb-utils fluxbox i3-wm wmctrl dbus-daemon sway grim wtype xwayland jq
               weston mutter kwin-wayland libdecor-0-plugin-1-cairo)
# The Windows build (scripts/build-windows) and its stage of ./test: the 64-bit
# cross compiler with posix threads, Wine to run what it builds, nasm for
# libjpeg-turbo's SIMD code, and what unpacks Debian's source packages.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 wine nasm cmake make dpkg-dev googletest xz-utils
                  fonts-liberation2 fonts-dejavu-core fonts-lato)
# The web build (scripts/build-web) and its stage of ./test: Debian's
# emscripten with binaryen, fonttools to cut the fonts down to the game's
# letters, zip, what unpacks Debian's source packages, and Chromium driven
# headless through chromedriver by Selenium.
WEB_PACKAGES=(emscripten binaryen nodejs fonttools zip cmake make pkg-config dpkg-dev googletest xz-utils
              fonts-liberation2 fonts-dejavu-core fonts-lato chromium chromium-driver python3-selenium)

ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}")
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -q && "${install[@]}"
    elif command -v sudo >/dev/null 2>&1; then
        sudo apt-get update -q && sudo "${install[@]}"
    else
        echo "Some packages are missing. Run this as root, then try again:" >&2
        echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}
