# SPDX-License-Identifier: MIT
# Install rules for everything beside the binary, and the Debian package built from
# them by `cpack -G DEB`. The binary's own install rule lives with its target.

find_program(GZIP_EXECUTABLE gzip REQUIRED)

# Manual pages and the package's changelog are installed gzip-compressed; -n keeps
# name and time stamp out of the archive, so the same file always gives the same bytes.
function(quantora_gzip source output comment)
  get_filename_component(name ${output} NAME_WLE)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_CURRENT_BINARY_DIR}/${name}
    COMMAND ${GZIP_EXECUTABLE} -9nf ${CMAKE_CURRENT_BINARY_DIR}/${name}
    # gzip gives the archive the source's time stamp; the build needs it newer.
    COMMAND ${CMAKE_COMMAND} -E touch ${output}
    DEPENDS ${source}
    COMMENT ${comment}
    VERBATIM)
endfunction()

set(QUANTORA_MANPAGE_GZ ${CMAKE_CURRENT_BINARY_DIR}/quantora.1.gz)
quantora_gzip(${PROJECT_SOURCE_DIR}/docs/quantora.1 ${QUANTORA_MANPAGE_GZ}
              "Compressing the manual page")
add_custom_target(manpage ALL DEPENDS ${QUANTORA_MANPAGE_GZ})

set(QUANTORA_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
quantora_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${QUANTORA_CHANGELOG_GZ}
              "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${QUANTORA_CHANGELOG_GZ})

install(FILES ${QUANTORA_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The licence in Debian's machine-readable form, and the changelog lintian asks for.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${QUANTORA_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The folder keeps its name, so that the README's links hold where it is installed.
install(
  DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
  FILES_MATCHING
  PATTERN "*.md"
  PATTERN "*.png")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quantora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The bash completion goes where bash-completion looks for it: its
# completionsdir, taken relative to bash-completion's own prefix so that it
# follows the install prefix, else the usual folder under the prefix.
set(QUANTORA_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
pkg_get_variable(BASH_COMPLETION_DIR bash-completion completionsdir)
pkg_get_variable(BASH_COMPLETION_PREFIX bash-completion prefix)
if(BASH_COMPLETION_DIR AND BASH_COMPLETION_PREFIX)
  string(FIND "${BASH_COMPLETION_DIR}" "${BASH_COMPLETION_PREFIX}/" prefixAt)
  if(prefixAt EQUAL 0)
    string(LENGTH "${BASH_COMPLETION_PREFIX}/" prefixLength)
    string(SUBSTRING "${BASH_COMPLETION_DIR}" ${prefixLength} -1 QUANTORA_COMPLETIONS_DIR)
  endif()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quantora.bash-completion
        DESTINATION ${QUANTORA_COMPLETIONS_DIR}
        RENAME quantora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quantora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quantora developers")
set(CPACK_PACKAGE_CONTACT "The Quantora developers <maintainers@quantora.example>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE MIT)  # SPDX identifier
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "molar-mass calculator for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Quantora computes the molar mass and the percent composition of a
composition typed row by row: element symbols, organic group
abbreviations (Me, Et, Ph, ...) or amino-acid residue codes (Ala,
Gly, ...) with their counts. Every result carries its propagated
standard uncertainty in the concise notation of chemistry, 12.011(1)
for 12.011 +/- 0.001.
.
It runs full-screen in any terminal of 80 columns, also over ssh, is
driven by the keyboard or the mouse, and prints the table on the
default CUPS queue.")
set(CPACK_STRIP_FILES ON)
# Permissions of the directories that the package creates, independent of the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends is derived from the shared libraries the binary links (dpkg-shlibdeps),
# joined to the libraries it loads at run time, which dpkg-shlibdeps cannot see:
# libcups2 from 1.7.0 on has every function the printer resolves.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2 (>= 1.7.0)")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
