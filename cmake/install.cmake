# What `cmake --install` puts in place on every system, by GNUInstallDirs:
# the program, its manual page where the system reads manual pages, and
# the licence among the program's documents. Each goes in a component of
# its own, so that the Debian package (cmake/packaging.cmake) can take the
# program alone and Debian's own forms of the others.
include(GNUInstallDirs)

install(TARGETS kestrion RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
# The manual page names the version of CMakeLists.txt's project().
configure_file(man/kestrion.1.in ${PROJECT_BINARY_DIR}/kestrion.1 @ONLY)
if(NOT WIN32)
  install(FILES ${PROJECT_BINARY_DIR}/kestrion.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
endif()
