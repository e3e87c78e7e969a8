# Install rules and the packages: a .deb on Linux, a ZIP for Windows.
set(CPACK_PACKAGE_NAME veldor)
set(CPACK_PACKAGE_VENDOR "veldor developers")
set(CPACK_PACKAGE_CONTACT "veldor developers <dev@veldor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console password monitor for dial-up online service subscribers")
set(CPACK_STRIP_FILES ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  # A ZIP to unpack anywhere: the program, the README and an example
  # VELDOR.DEF side by side.
  install(TARGETS veldor RUNTIME DESTINATION .)
  install(FILES README.md examples/VELDOR.DEF DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  include(CPack)
  return()
endif()

# The manual page and the changelog go out as Debian has them: gzip -9n,
# with no name or time in the header, so each build gives the same bytes.
find_program(VELDOR_GZIP gzip REQUIRED)
set(changelog ${PROJECT_BINARY_DIR}/compressed/changelog)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog}
  COMMAND ${VELDOR_GZIP} -9nf ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing packaging/changelog"
  VERBATIM)
add_custom_target(veldor_compressed_docs ALL DEPENDS ${changelog}.gz)

include(GNUInstallDirs)
# The manual page names the documentation folder: in the build tree, the
# one under the prefix given at configure time (for reading it before it
# is installed); installed, the one under the prefix it is installed under.
set(VELDOR_DOCDIR ${CMAKE_INSTALL_FULL_DOCDIR})
configure_file(man/veldor.1.in ${PROJECT_BINARY_DIR}/man/veldor.1 @ONLY)
install(TARGETS veldor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "
  set(veldor_manual_source \"${PROJECT_SOURCE_DIR}/man/veldor.1.in\")
  set(veldor_manual_work \"${PROJECT_BINARY_DIR}/installed-manual\")
  set(veldor_gzip \"${VELDOR_GZIP}\")
  set(veldor_docdir \"${CMAKE_INSTALL_DOCDIR}\")
  set(veldor_mandir \"${CMAKE_INSTALL_MANDIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_manual.cmake\")
")
install(FILES README.md examples/VELDOR.DEF packaging/copyright ${changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Where bash-completion looks for a command's completion, by its name.
install(FILES packaging/veldor.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME veldor)

set(CPACK_PACKAGE_DESCRIPTION "veldor reads the terminal logs of a dial-up online service written since its
last run and checks each login's previous-logout time, as the host reported it,
against the logout expected before it: for the first login, the logout time
veldor recorded at the end of its last run; for each later one, the logout line
before it. It warns when someone else may have used the password, and records
the last logout, and where it stopped reading, in its settings file VELDOR.DEF.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
