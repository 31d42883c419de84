# The Debian package. It holds the program (the "program" component of
# cmake/install.cmake) and Debian's forms of the rest, which only the
# package installs: the manual page and the changelog gzipped, as Debian
# wants them, with -n, so that the bytes depend only on the text, and
# Debian's copyright file in place of the licence.
find_program(KESTRION_GZIP gzip REQUIRED)
set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/gzipped)
file(MAKE_DIRECTORY ${gzipped})
foreach(text ${PROJECT_BINARY_DIR}/kestrion.1 ${PROJECT_SOURCE_DIR}/packaging/changelog)
  get_filename_component(name ${text} NAME)
  execute_process(COMMAND ${KESTRION_GZIP} -9 -n -c ${text} OUTPUT_FILE ${gzipped}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${text})
endforeach()
install(FILES ${gzipped}/kestrion.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/copyright ${gzipped}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)
# One package of those two components.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};kestrion;program;/;${PROJECT_BINARY_DIR};kestrion;debian;/")

set(CPACK_PACKAGE_NAME kestrion)
set(CPACK_PACKAGE_VENDOR "Kestrion")
set(CPACK_PACKAGE_CONTACT "Kestrion maintainers <maintainers@kestrion.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The summary and the description, packaging/description's first line and
# the rest, which the RPM package's recipe takes too (scripts/release.sh).
file(STRINGS packaging/description description_lines)
list(POP_FRONT description_lines CPACK_PACKAGE_DESCRIPTION_SUMMARY)
list(JOIN description_lines "\n" CPACK_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/description)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# No CPack source package: it would pack the whole source folder, build
# folders and all. scripts/release.sh makes the release tarball, of the
# tracked files; cmake/cpack_config.cmake stops `package_source` and says so.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_config.cmake)
set(CPACK_KESTRION_SOURCE_DIR ${PROJECT_SOURCE_DIR})
if(CMAKE_CROSSCOMPILING)
  # A Debian package of a cross build is for the target's architecture,
  # which dpkg-architecture names when cpack makes the package
  # (cmake/cpack_config.cmake): nothing Debian's runs before, so a cross
  # build configures where there is no dpkg. CMake strips with the cross
  # binutils. The target's runtime packages are unpacked beside the
  # libraries, not installed, so dpkg-shlibdeps cannot find them in dpkg's
  # database: cpack asks it with those folders instead.
  set(CPACK_KESTRION_CROSS_MULTIARCH ${CMAKE_LIBRARY_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_KESTRION_RUNTIME_PACKAGES ${KESTRION_CROSS_LIBRARIES}/packages)
  set(CPACK_KESTRION_PROGRAM ${PROJECT_BINARY_DIR}/kestrion${CMAKE_EXECUTABLE_SUFFIX})
endif()
include(CPack)
