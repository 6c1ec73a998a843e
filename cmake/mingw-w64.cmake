# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads, so
# that std::thread and std::mutex exist), linking everything statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")

# LICE_WINDOWS_PREFIX holds the cross-built libraries; the system's own
# folders must never be searched for headers or libraries of the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${LICE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LICE_WINDOWS_PREFIX)

# pkg-config reads the cross-built libraries' files only, with what a static
# link needs besides each library.
set(ENV{PKG_CONFIG_LIBDIR} ${LICE_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)
# Everything static: the C++ runtime and the threads too, so that the
# program imports only Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
