# SPDX-License-Identifier: MIT
# Refuses an include that goes against the direction of the layers.
#   cmake -DSOURCE_DIR=<src> [-DSTAMP=<file>] -P CheckLayers.cmake
# Every folder of SOURCE_DIR is a layer and may include its own headers and
# those of the layers (a folder, or one header of it) that its rule names
# below; files at the top of SOURCE_DIR (main.cpp) may include every layer. A
# folder without a rule is refused too, so that a new layer states its place.
# The curses, cups and IsoSpec headers belong to the terminal, printer and
# spectra layers alone.
# On success STAMP, when given, is touched; otherwise the script fails with one
# line per offending include.

set(LAYER_text "")
set(LAYER_chem text)
set(LAYER_toolkit text)
set(LAYER_terminal toolkit text)
set(LAYER_printer text)
set(LAYER_report chem printer text)
set(LAYER_mainform chem toolkit report printer/printer.h about text)
set(LAYER_about chem toolkit report printer/printer.h text)
set(LAYER_spectra chem text)
set(LAYER_cli chem report printer text spectra)

set(SYSTEM_terminal "curses.h;ncurses.h;ncursesw/;term.h")
set(SYSTEM_printer "cups/")
set(SYSTEM_spectra "IsoSpec++/")

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR '${SOURCE_DIR}' is not a folder")
endif()

# The owner of a system header that one layer alone may include, or "".
function(system_header_owner header result)
  set(owner "")
  foreach(layer terminal printer spectra)
    foreach(prefix IN LISTS SYSTEM_${layer})
      string(FIND "${header}" "${prefix}" at)
      if(at EQUAL 0)
        set(owner ${layer})
      endif()
    endforeach()
  endforeach()
  set(${result} "${owner}" PARENT_SCOPE)
endfunction()

# Whether `layer` may include the project header `header` ("chem/format.h").
function(layer_may_include layer header result)
  string(REGEX REPLACE "/.*" "" target "${header}")
  set(allowed FALSE)
  if(target STREQUAL layer OR NOT IS_DIRECTORY "${SOURCE_DIR}/${target}")
    set(allowed TRUE)
  endif()
  foreach(entry IN LISTS LAYER_${layer})
    if(entry STREQUAL target OR entry STREQUAL header)
      set(allowed TRUE)
    endif()
  endforeach()
  set(${result} ${allowed} PARENT_SCOPE)
endfunction()

set(problems "")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
foreach(file IN LISTS files)
  string(FIND "${file}" "/" slash)
  if(slash EQUAL -1)
    continue()  # the program's entry includes what it wires together
  endif()
  string(SUBSTRING "${file}" 0 ${slash} layer)
  if(NOT DEFINED LAYER_${layer})
    list(APPEND problems "${file}: the folder ${layer} has no rule in CheckLayers.cmake")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*" "\\1\\2" found
                         "${line}")
    string(SUBSTRING "${found}" 0 1 quote)
    string(SUBSTRING "${found}" 1 -1 header)
    if(quote STREQUAL "<")
      system_header_owner("${header}" owner)
      if(NOT owner STREQUAL "" AND NOT owner STREQUAL layer)
        list(APPEND problems "${file}: ${layer} may not include <${header}> (only ${owner} may)")
      endif()
    elseif(header MATCHES "\\.\\./")
      list(APPEND problems "${file}: \"${header}\" climbs out of its folder")
    else()
      layer_may_include(${layer} "${header}" allowed)
      if(NOT allowed)
        set(rule "${LAYER_${layer}}")
        if(rule STREQUAL "")
          set(rule "nothing else")
        endif()
        string(REPLACE ";" ", " rule "${rule}")
        list(APPEND problems "${file}: ${layer} may not include \"${header}\" (it may include ${rule})")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " report)
  message(FATAL_ERROR "Includes against the layers:\n  ${report}\n")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
