# Stages the zip's files in STAGE and packs them into ZIP: FILES at the root as
# they are, TEXTS (a path, or path=name) at the root and LICENSES in licenses/
# as text that Windows opens well. Run by the target windows_zip.
string(REPLACE "," ";" FILES "${FILES}")
string(REPLACE "," ";" TEXTS "${TEXTS}")
string(REPLACE "," ";" LICENSES "${LICENSES}")
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/licenses)
file(COPY ${FILES} DESTINATION ${STAGE})

# UTF-8 with a byte-order mark, so that no program reads it in the ANSI code
# page, and CR LF line ends, without which Notepad before Windows 10 1809 shows
# one long line.
string(ASCII 239 187 191 bom)
function(stage_text entry folder)
  if(entry MATCHES "^(.*)=(.*)$")
    set(from ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
  else()
    set(from ${entry})
    get_filename_component(name ${entry} NAME)
  endif()
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "${from} is missing")
  endif()
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${folder}/${name} "${bom}${text}")
endfunction()
foreach(entry IN LISTS TEXTS)
  stage_text(${entry} ${STAGE})
endforeach()
foreach(entry IN LISTS LICENSES)
  stage_text(${entry} ${STAGE}/licenses)
endforeach()

file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
list(SORT entries)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- ${entries}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Cannot pack ${ZIP}")
endif()
