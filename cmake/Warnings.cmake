# Every target of the project builds with the same warning set; -Werror comes from
# the presets so that a newer compiler's new warning cannot break a user's build.
function(quantora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()
