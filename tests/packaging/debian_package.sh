#!/usr/bin/env bash
# The Debian package as a distribution builds it: `dpkg-buildpackage -us -uc -b`
# in a clean copy of the source.
#   debian_package.sh SOURCE_DIR
# - the program is hardened, and its debugging symbols are in the -dbgsym package;
# - lintian --pedantic finds no error and no warning;
# - installed into a root of its own, the game starts from its desktop entry
#   and KONIEC ends it; purging the package leaves nothing behind;
# - a second build of the same source, from another path under another umask,
#   gives byte-identical packages.
source "$(dirname "$0")/../e2e/lib.sh"
source_dir=$1

for tool in dpkg-buildpackage dh lintian hardening-check readelf; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed (./test installs it)"; exit 77; }
done

PLATE="153 153 153"
# Both builds share the machine with other tests.
export DEB_BUILD_OPTIONS="parallel=2"

# Copies the source as a fresh clone would have it (what git tracks, or would
# track, and nothing built) into DIR and builds the packages there with UMASK.
build_packages() {
    local dir=$1 umask=$2
    mkdir -p "$dir"
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
            xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
            (umask "$umask" && xargs -0 cp --parents -t "$dir"))
    else
        (umask "$umask" && cp -r "$source_dir"/. "$dir" && rm -rf "$dir"/build*)
    fi
    (cd "$dir" && umask "$umask" && dpkg-buildpackage -us -uc -b >../build.log 2>&1) || {
        tail -n 40 "$dir/../build.log" >&2
        fail "dpkg-buildpackage failed in $dir"
    }
}

started=$SECONDS
build_packages "$E2E_TMP/first/vsi" 022
echo "built in $((SECONDS - started)) s: $(cd "$E2E_TMP/first" && ls ./*.deb | xargs)"
deb=$(ls "$E2E_TMP"/first/vsi_*.deb)
dbgsym=$(ls "$E2E_TMP"/first/vsi-dbgsym_*.deb)

# lintian's report, kept in the test's output; informational tags stay.
lintian --pedantic --display-info --fail-on error,warning "$E2E_TMP"/first/*.changes >"$E2E_TMP/lintian.txt" 2>&1 || {
    cat "$E2E_TMP/lintian.txt" >&2
    fail "lintian reports errors or warnings"
}
echo "lintian --pedantic --display-info:"
sed 's/^/  /' "$E2E_TMP/lintian.txt"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 fonts-liberation2 fonts-dejavu-core fonts-lato; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends does not name $package"
done

# Installed into a root of its own, so that the machine's own packages stay
# untouched; the fonts and libraries the game needs come from the machine.
root="$E2E_TMP/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg_root() {
    dpkg --root="$root" --log="$E2E_TMP/dpkg.log" --force-depends --force-not-root "$@" >>"$E2E_TMP/dpkg.out" 2>&1 ||
        { cat "$E2E_TMP/dpkg.out" >&2; fail "dpkg $*"; }
}
dpkg_root -i "$deb" "$dbgsym"
for path in usr/games/vsi usr/libexec/vsi/projekt usr/share/games/vsi/hair.jpg \
    usr/share/applications/example.vsi.Vsi.desktop usr/share/metainfo/example.vsi.Vsi.metainfo.xml \
    usr/share/icons/hicolor/512x512/apps/example.vsi.Vsi.png usr/share/man/man6/vsi.6.gz \
    usr/share/doc/vsi/copyright usr/share/doc/vsi/changelog.gz; do
    [ -e "$root/$path" ] || fail "the package holds no /$path"
done

program="$root/usr/libexec/vsi/projekt"
# What dpkg-buildflags' hardening gives; hardening-check's newer checks (stack
# clash, control flow) stay in its report for the reader.
hardening-check "$program" >"$E2E_TMP/hardening.txt" 2>&1 || true
echo "hardening-check:"
sed 's/^/  /' "$E2E_TMP/hardening.txt"
for protection in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "^ $protection: yes" "$E2E_TMP/hardening.txt" || fail "hardening-check: $protection is not yes"
done
# The symbols stripped from the program are in the -dbgsym package, under its build id.
build_id=$(readelf -n "$program" | awk '/Build ID/ { print $3 }')
symbols="$root/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
[ -f "$symbols" ] || fail "no debugging symbols for build id $build_id"
readelf -S "$symbols" 2>/dev/null | grep -q '\.debug_info' || fail "the -dbgsym file holds no .debug_info"
readelf -S "$program" | grep -q '\.debug_info' && fail "the program is not stripped"

# The desktop entry's command, from the PATH Debian gives games.
e2e_require_tools
start_xvfb 1024 768
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/example.vsi.Vsi.desktop")
cd /
PATH="$root/usr/games:$PATH" start_app sh -c "exec $exec_line"
wait_pixel 512 120 "$PLATE"
xdotool mousemove 512 550 click 1
wait_exit
[ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS after KONIEC"
[ -s "$E2E_TMP/err" ] && fail "the installed game wrote errors"

dpkg_root --purge vsi-dbgsym vsi
left=$(cd "$root" && find . -mindepth 1 -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*' \
    -not -path ./var/lib -not -path ./var)
[ -z "$left" ] || fail "purging left behind: $left"

# Another path, another umask: the same bytes.
started=$SECONDS
build_packages "$E2E_TMP/second/elsewhere/vsi-source" 002
echo "built again in $((SECONDS - started)) s"
for first in "$E2E_TMP"/first/*.deb; do
    second="$E2E_TMP/second/elsewhere/$(basename "$first")"
    [ -f "$second" ] || fail "the second build made no $(basename "$first")"
    cmp -s "$first" "$second" || {
        diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2 || true
        fail "$(basename "$first") differs between the two builds"
    }
    echo "reproducible: $(basename "$first") $(sha256sum <"$first" | cut -c1-16)"
done
echo "passed"
