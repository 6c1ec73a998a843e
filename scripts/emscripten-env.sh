# What Debian's emscripten needs of the environment on this machine, for
# scripts/build-web and for ./test's build of the tests. Sourced.
# The machine's node may not be Debian's: emscripten's own modules lie where
# Debian's node looks, and its node-side runtime trips over node 20's fetch.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
# Debian's prebuilt system libraries (its frozen cache) are all the game needs.
export EM_CACHE=/usr/share/emscripten/cache
