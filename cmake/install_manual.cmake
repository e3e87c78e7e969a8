# Installs the manual page, run by `cmake --install` and by cpack: its
# paths name the documentation folder under the prefix that it is installed
# under (the one given at configure time, a --prefix given at install, /usr
# in the .deb), and it goes out compressed as Debian has it, gzip -9n.
# Set by the install rule in package.cmake:
#   veldor_manual_source  man/veldor.1.in
#   veldor_manual_work    a folder of the build tree to make it in
#   veldor_gzip           the gzip program
#   veldor_docdir         the documentation folder, relative to the prefix or absolute
#   veldor_mandir         the manual folder, the same way
foreach(folder IN ITEMS docdir mandir)
  if(IS_ABSOLUTE "${veldor_${folder}}")
    set(${folder} "${veldor_${folder}}")
  else()
    set(${folder} "${CMAKE_INSTALL_PREFIX}/${veldor_${folder}}")
  endif()
endforeach()
set(VELDOR_DOCDIR "${docdir}")
# A folder of its own for each destination: cpack runs for two packages at
# once must not make the page in the same place.
string(MD5 destination "$ENV{DESTDIR}${mandir}")
set(work "${veldor_manual_work}/${destination}")
configure_file("${veldor_manual_source}" "${work}/veldor.1" @ONLY)
execute_process(COMMAND "${veldor_gzip}" -9nf "${work}/veldor.1" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip of the manual page failed: ${failed}")
endif()
file(INSTALL "${work}/veldor.1.gz" DESTINATION "${mandir}/man1"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
