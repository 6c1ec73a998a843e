# Cross-compiles for the browser with Debian's emscripten, against the
# libraries scripts/build-web keeps in LICE_WEB_PREFIX.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The cross-built libraries only: never the host's SDL headers.
list(APPEND CMAKE_FIND_ROOT_PATH ${LICE_WEB_PREFIX})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LICE_WEB_PREFIX)
set(ENV{PKG_CONFIG_LIBDIR} ${LICE_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)

# emcmake's emulator asks node for a flag node 20 refuses, and then CMake's
# CheckTypeSize reads every size as 9: run what is built with node as it is.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node CACHE FILEPATH "")
