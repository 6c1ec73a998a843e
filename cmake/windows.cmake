# The Windows build (scripts/build-windows): one static GUI executable, and test
# programs that run under Wine, each beside the font files it draws with.
enable_language(RC)

# SDL's pkg-config data is for a program whose main SDL renames and wraps in
# WinMain (SDL2main), built as a GUI program. The game keeps its own main and
# only it is a GUI program (packaging/windows); the tests write to a console.
foreach(target PkgConfig::SDL2 PkgConfig::SDL2_TTF)
  get_target_property(options ${target} INTERFACE_COMPILE_OPTIONS)
  if(options)
    list(REMOVE_ITEM options -Dmain=SDL_main)
    set_target_properties(${target} PROPERTIES INTERFACE_COMPILE_OPTIONS "${options}")
  endif()
  foreach(property INTERFACE_LINK_LIBRARIES INTERFACE_LINK_OPTIONS)
    get_target_property(links ${target} ${property})
    if(links)
      list(FILTER links EXCLUDE REGEX "(SDL2main|mingw32\\.a$|^-lmingw32$|^-mwindows$)")
      set_target_properties(${target} PROPERTIES ${property} "${links}")
    endif()
  endforeach()
endforeach()

# Every program lies beside the font files it draws with (LICE_FONT_FILES).
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
file(COPY ${LICE_FONT_FILES} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
