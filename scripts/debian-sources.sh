# Fetches and unpacks Debian's own source packages of the libraries a cross
# build links (and writes what their builds leave out there), through a private list of sources that leaves the system's apt
# configuration alone. Sourced by scripts/build-windows and scripts/build-web,
# which set $deps (the build's cache of libraries) before calling these.

say() { echo "== $*" >&2; }

# Runs a step quietly into a log, and shows the log's end when it fails.
logged() {
    local log=$deps/logs/$1.log
    shift
    mkdir -p "$deps/logs"
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "failed: $* (whole log in $log)" >&2
        exit 1
    fi
}

# The deb-src entry for this machine's release, from the mirror its own apt
# sources use for it (one-line or deb822 format).
write_source_list() {
    local codename uri signed
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || { echo "cannot tell this system's release from /etc/os-release" >&2; exit 1; }
    read -r uri signed < <(
        { cat /etc/apt/sources.list.d/*.sources 2>/dev/null; echo; } |
            awk -v suite="$codename" 'BEGIN { RS = ""; FS = "\n" }
                { types = uris = suites = signed = ""
                  for (i = 1; i <= NF; i++) {
                      if ($i ~ /^Types:/) types = " " substr($i, 7) " "
                      if ($i ~ /^URIs:/) uris = substr($i, 6)
                      if ($i ~ /^Suites:/) suites = " " substr($i, 8) " "
                      if ($i ~ /^Signed-By:/) signed = substr($i, 11) }
                  if (types ~ / deb / && suites ~ (" " suite " ")) {
                      split(uris, u, " "); gsub(/ /, "", signed); print u[1], signed; exit } }'
        [ -r /etc/apt/sources.list ] &&
            awk -v suite="$codename" '$1 == "deb" {
                    f = 2; if ($2 ~ /^\[/) { while ($f !~ /\]$/) f++; f++ }
                    if ($(f + 1) == suite) { print $f, ""; exit } }' /etc/apt/sources.list
        true)
    [ -n "${uri:-}" ] || { echo "no apt source of $codename found in /etc/apt" >&2; exit 1; }
    mkdir -p "$deps/apt/parts" "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial"
    {
        echo "Types: deb-src"
        echo "URIs: $uri"
        echo "Suites: $codename"
        echo "Components: main"
        [ -z "${signed:-}" ] || echo "Signed-By: $signed"
    } >"$deps/apt/parts/debian.sources"
}

# Fetches and unpacks a Debian source package once; prints its folder.
unpack_source() {
    local name=$1 dsc dir
    mkdir -p "$deps/src"
    dsc=$(ls "$deps/src/${name}"_*.dsc 2>/dev/null | head -n 1 || true)
    if [ -z "$dsc" ]; then
        [ -f "$deps/apt/parts/debian.sources" ] || write_source_list
        local apt=(apt-get -q -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$deps/apt/parts"
                   -o "Dir::State::Lists=$deps/apt/lists" -o "Dir::Cache=$deps/apt/cache")
        [ -f "$deps/apt/updated" ] || { logged apt-update "${apt[@]}" update && touch "$deps/apt/updated"; }
        (cd "$deps/src" && logged "fetch-$name" "${apt[@]}" source --download-only "$name")
        dsc=$(ls "$deps/src/${name}"_*.dsc | head -n 1)
    fi
    dir=$deps/src/$(basename "$dsc" .dsc)
    [ -d "$dir" ] || logged "unpack-$name" dpkg-source -x "$dsc" "$dir"
    echo "$dir"
}

# SDL2_ttf's CMake build writes its pkg-config file only for a shared library
# on Unix in Release: written here from its template for the static one, which
# requires the libraries named (freetype2, and harfbuzz where it shapes).
write_sdl2_ttf_pc() {
    local src=$1 prefix=$2 requires=$3
    mkdir -p "$prefix/lib/pkgconfig"
    sed -e "s|@prefix@|$prefix|; s|@exec_prefix@|\${prefix}|; s|@libdir@|\${prefix}/lib|" \
        -e "s|@includedir@|\${prefix}/include|; s|@VERSION@|${src##*_}|; s|@SDL_VERSION@|2.0.10|" \
        -e "s|@PC_REQUIRES@|$requires|; s|@PC_LIBS@||" "$src/SDL2_ttf.pc.in" \
        >"$prefix/lib/pkgconfig/SDL2_ttf.pc"
}
