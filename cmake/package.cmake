# Install rules and the packages: a .deb on Linux, a ZIP for Windows.
set(CPACK_PACKAGE_NAME veldor)
set(CPACK_PACKAGE_VENDOR "veldor developers")
set(CPACK_PACKAGE_CONTACT "veldor developers <dev@veldor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console password monitor for dial-up online service subscribers")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  # A ZIP to unpack anywhere: the program, the README and an example
  # VELDOR.DEF side by side.
  install(TARGETS veldor RUNTIME DESTINATION .)
  install(FILES README.md examples/VELDOR.DEF DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  include(GNUInstallDirs)
  install(TARGETS veldor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES man/veldor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md examples/VELDOR.DEF DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_PACKAGE_DESCRIPTION "veldor compares the previous-logout time that the host reported at the day's
last login, found in the day's terminal log, with the logout time it recorded
at the end of its last run, and warns when someone else may have used the
password. It records the day's last logout in its settings file VELDOR.DEF.")
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
