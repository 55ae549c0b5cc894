# SPDX-License-Identifier: MIT
# What the generators of C++ data from the published tables share (included
# by GenerateWeights.cmake and GenerateNuclides.cmake).

# Stops with the place and the fault on a line of their own, as compilers
# report them; nothing is generated then.
function(fail_at file line_number what)
  get_filename_component(name "${file}" NAME)
  message(NOTICE "${file}:${line_number}: ${what}")
  message(FATAL_ERROR "${name} is malformed; nothing generated")
endfunction()

# A decimal text as a literal of its own digits: "1.0080" -> "1.0080",
# "98" -> "98.", so that a suffix f always makes a floating literal.
function(floating_literal text out)
  if(text MATCHES "[.eE]")
    set(${out} "${text}" PARENT_SCOPE)
  else()
    set(${out} "${text}." PARENT_SCOPE)
  endif()
endfunction()
