# Read by cpack as it builds a package.

# A source package (`package_source`) is scripts/release.sh's work: CPack's
# packs the source folder (CPACK_INSTALLED_DIRECTORIES), untracked files
# and build folders with it.
if(CPACK_INSTALLED_DIRECTORIES)
  message(FATAL_ERROR "kestrion: no CPack source package; scripts/release.sh OUTDIR makes the release tarball")
endif()

# The archive's timestamps come from SOURCE_DATE_EPOCH; where it is unset,
# it is the last commit's time, so that one commit always packs into the
# same bytes, whenever and wherever it is built. Outside a git checkout the build's own time stays.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY "${CPACK_KESTRION_SOURCE_DIR}"
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endif()

# A cross build's Debian architecture, the target's.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_KESTRION_CROSS_MULTIARCH)
  execute_process(COMMAND dpkg-architecture -t ${CPACK_KESTRION_CROSS_MULTIARCH} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()

# A cross build's Debian dependencies, worked out by dpkg-shlibdeps from the
# symbols files of the target's runtime packages, which lie unpacked (with
# their control files) in CPACK_KESTRION_RUNTIME_PACKAGES rather than in
# dpkg's database. dpkg-shlibdeps wants a debian/control beside it.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_KESTRION_RUNTIME_PACKAGES)
  set(scratch "${CPACK_PACKAGE_DIRECTORY}/shlibdeps")
  file(MAKE_DIRECTORY "${scratch}/debian")
  file(WRITE "${scratch}/debian/control" "Source: kestrion\n\nPackage: kestrion\nArchitecture: any\n")
  file(GLOB packages LIST_DIRECTORIES true "${CPACK_KESTRION_RUNTIME_PACKAGES}/*")
  list(TRANSFORM packages PREPEND "-S")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
                          dpkg-shlibdeps -O ${packages} "${CPACK_KESTRION_PROGRAM}"
                  WORKING_DIRECTORY "${scratch}"
                  OUTPUT_VARIABLE substvars OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "^.*shlibs:Depends=([^\n]*).*$" "\\1" CPACK_DEBIAN_PACKAGE_DEPENDS "${substvars}")
  if(CPACK_DEBIAN_PACKAGE_DEPENDS STREQUAL substvars)
    message(FATAL_ERROR "dpkg-shlibdeps gave no dependencies for ${CPACK_KESTRION_PROGRAM}: ${substvars}")
  endif()
  message(STATUS "kestrion: ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} package depends on ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
endif()
