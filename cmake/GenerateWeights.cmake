# SPDX-License-Identifier: MIT
# Turns a tab-separated file of standard atomic weights into C++ data:
#   cmake -DINPUT=weights.tsv -DOUTPUT=weights.inc -DTABLE=kName -P GenerateWeights.cmake
# The output defines `constexpr ListedWeight TABLE[]` with one
# {atomic number, symbol, value, uncertainty} entry per listed element, and
# one static_assert per entry that its symbol is the element table's symbol of
# its atomic number (`ClassicSymbolOf`); the including file provides both names.
# Value and uncertainty are the file's own decimal text, written as a double
# and a float literal, so that the compiler rounds each once, to the nearest
# double or float. A malformed or unreadable file stops with the line number
# and what is wrong; nothing is written then.
cmake_minimum_required(VERSION 3.25)

set(kHeader "Z\tsymbol\tname\tvalue\tuncertainty\tas_published\tinterval")
set(kFieldCount 7)
set(kLastAtomicNumber 103)

foreach(variable INPUT OUTPUT TABLE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "GenerateWeights.cmake needs -D${variable}=...")
  endif()
endforeach()
get_filename_component(input_name "${INPUT}" NAME)

include(${CMAKE_CURRENT_LIST_DIR}/DataFileRules.cmake)

function(fail line_number what)
  fail_at("${INPUT}" ${line_number} "${what}")
endfunction()

# Splits `line` at its tabs into field_0, field_1, ... of the caller and sets
# field_count. Done by hand because CMake lists treat ';' and '[' specially.
macro(split_fields line)
  set(rest "${line}")
  set(field_count 0)
  while(TRUE)
    string(FIND "${rest}" "\t" tab)
    if(tab EQUAL -1)
      set(field_${field_count} "${rest}")
      math(EXPR field_count "${field_count} + 1")
      break()
    endif()
    string(SUBSTRING "${rest}" 0 ${tab} field_${field_count})
    math(EXPR field_count "${field_count} + 1")
    math(EXPR after "${tab} + 1")
    string(SUBSTRING "${rest}" ${after} -1 rest)
  endwhile()
endmacro()

function(check_entry line_number)
  if(NOT field_0 MATCHES "^[1-9][0-9]*$" OR field_0 GREATER kLastAtomicNumber)
    fail(${line_number} "atomic number '${field_0}' is not a whole number from 1 to ${kLastAtomicNumber}")
  endif()
  if(NOT field_0 GREATER previous_atomic_number)
    fail(${line_number} "atomic number ${field_0} does not follow ${previous_atomic_number}: the lines must be in increasing order")
  endif()
  if(NOT field_1 MATCHES "^[A-Z][a-z]?$")
    fail(${line_number} "symbol '${field_1}' is not one capital letter and at most one small letter")
  endif()
  if(NOT field_2 MATCHES "^[a-z]+$")
    fail(${line_number} "name '${field_2}' is not a word of small letters")
  endif()
  if(NOT field_3 MATCHES "^[0-9]+(\\.[0-9]+)?$" OR field_3 MATCHES "^[0.]+$")
    fail(${line_number} "value '${field_3}' is not a positive decimal number")
  endif()
  if(NOT field_4 MATCHES "^[0-9]+(\\.[0-9]+)?([eE]-?[0-9]+)?$" OR field_4 MATCHES "^[0.]+([eE].*)?$")
    fail(${line_number} "uncertainty '${field_4}' is not a positive decimal number")
  endif()
  string(FIND "${field_5}" "${field_3}(" published_value)
  if(NOT published_value EQUAL 0 OR NOT field_5 MATCHES "\\)$")
    fail(${line_number} "as_published '${field_5}' is not the value ${field_3} with its uncertainty in parentheses")
  endif()
  if(NOT field_6 STREQUAL "" AND NOT field_6 MATCHES "^\\[[0-9]+\\.[0-9]+,[0-9]+\\.[0-9]+\\]$")
    fail(${line_number} "interval '${field_6}' is neither empty nor [low,high]")
  endif()
endfunction()

if(NOT EXISTS "${INPUT}" OR IS_DIRECTORY "${INPUT}")
  message(NOTICE "${INPUT}: no such file")
  message(FATAL_ERROR "${input_name} is unreadable; nothing generated")
endif()
file(READ "${INPUT}" content)
if(content STREQUAL "")
  fail(1 "the file is empty")
endif()

set(line_number 0)
set(header_seen FALSE)
set(previous_atomic_number 0)
set(entries "")
set(checks "")
while(NOT content STREQUAL "")
  string(FIND "${content}" "\n" end)
  if(end EQUAL -1)
    set(line "${content}")
    set(content "")
  else()
    string(SUBSTRING "${content}" 0 ${end} line)
    math(EXPR after "${end} + 1")
    string(SUBSTRING "${content}" ${after} -1 content)
  endif()
  math(EXPR line_number "${line_number} + 1")

  if(line MATCHES "^#")
    continue()
  endif()
  if(line STREQUAL "")
    fail(${line_number} "empty line")
  endif()
  if(NOT header_seen)
    if(NOT line STREQUAL kHeader)
      string(REPLACE "\t" "<TAB>" shown "${kHeader}")
      fail(${line_number} "the header must read '${shown}'")
    endif()
    set(header_seen TRUE)
    continue()
  endif()

  split_fields("${line}")
  if(NOT field_count EQUAL kFieldCount)
    fail(${line_number} "${field_count} tab-separated fields instead of ${kFieldCount} (${kHeader})")
  endif()
  check_entry(${line_number})
  if(" ${symbols_seen} " MATCHES " ${field_1} ")
    fail(${line_number} "symbol ${field_1} is listed twice")
  endif()
  string(APPEND symbols_seen " ${field_1}")
  set(previous_atomic_number ${field_0})

  string(SUBSTRING "${field_1}   " 0 3 key)
  floating_literal("${field_3}" value)
  floating_literal("${field_4}" uncertainty)
  string(APPEND entries "    {${field_0}, \"${key}\", ${value}, ${uncertainty}f},  // ${field_2}\n")
  string(APPEND checks "static_assert(ClassicSymbolOf(${field_0}) == \"${key}\",\n"
                       "              \"${input_name}:${line_number}: ${field_1} is not the symbol of element ${field_0}\");\n")
endwhile()

if(NOT header_seen)
  fail(${line_number} "no header line")
endif()
if(entries STREQUAL "")
  fail(${line_number} "no element is listed")
endif()

file(WRITE "${OUTPUT}"
  "// Generated from ${input_name} by GenerateWeights.cmake; edit the data file, not this one.\n"
  "constexpr ListedWeight ${TABLE}[] = {\n"
  "${entries}"
  "};\n"
  "${checks}")
