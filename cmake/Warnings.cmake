# Every target of the project builds with the same warning set; -Werror comes
# from the dev and sanitizer presets, so that a newer compiler's new warning
# cannot break a user's release build.
function(quantora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  # g++ 12 reports impossible overlaps in inlined std::string concatenation at
  # -O3 (-Wrestrict false positives, fixed in g++ 13).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()
