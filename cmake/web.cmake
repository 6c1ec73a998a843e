# The browser build (scripts/build-web): the game and the test programs as
# WebAssembly, the game for the page (packaging/web), the tests for node.

# The game throws and catches (a picture that cannot be read), which
# Emscripten leaves out unless asked, in the compiling and the linking.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# The test programs run under node, reading the source tree's files as they
# lie (NODERAWFS), with no page around them.
set(LICE_WEB_TEST_LINK_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
# Under node 20 their runtime must not fetch the .wasm as if from a web server
# (scripts/emscripten-env.sh says so to the build, this to ctest).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch)

# The tests draw with the whole font files, copied into the build (the page
# brings them cut down, in its data file).
file(COPY ${LICE_FONT_FILES} DESTINATION ${PROJECT_BINARY_DIR}/fonts)
