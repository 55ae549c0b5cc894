# SPDX-License-Identifier: MIT
# Every target of the project builds with the same warning set. Warnings become
# errors in the dev, sanitizer and fuzz presets (CMAKE_COMPILE_WARNING_AS_ERROR)
# only, so that a newer compiler's new warning cannot break a user's release build.
function(quantora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  # g++ 12 reports impossible overlaps in inlined std::string concatenation at
  # -O3 (-Wrestrict false positives, fixed in g++ 13).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()
