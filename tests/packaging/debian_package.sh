#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes from a build: lintian finds
# nothing wrong with it, its dependencies were computed and name the fonts, and
# it holds the game where Debian looks for it.
#   debian_package.sh BUILD_DIR
set -euo pipefail
build=$1

for tool in cpack lintian dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed (./test installs it)"; exit 77; }
done

out=$(mktemp -d "${TMPDIR:-/tmp}/lice-deb.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    fail "cpack failed"
}
deb=$(ls "$out"/*.deb)
echo "package: $(basename "$deb")"

lintian --fail-on error,warning "$deb" 2>&1 | grep -v "root privileges" || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 fonts-liberation2 fonts-dejavu-core fonts-lato; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends does not name $package"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/games/vsi ./usr/libexec/vsi/projekt ./usr/share/vsi/hair.jpg \
    ./usr/share/applications/example.vsi.Vsi.desktop ./usr/share/metainfo/example.vsi.Vsi.metainfo.xml \
    ./usr/share/icons/hicolor/512x512/apps/example.vsi.Vsi.png ./usr/share/man/man6/vsi.6.gz \
    ./usr/share/doc/vsi/copyright ./usr/share/doc/vsi/changelog.gz; do
    grep -qxF "$path" <<<"$contents" || fail "the package holds no $path"
done
echo "passed"
