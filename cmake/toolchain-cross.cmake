# Cross-compiling for another Linux architecture with Debian's cross
# toolchain. GNU MPFR, GMP and GoogleTest, and the architecture's runtime
# libraries, come unpacked, not installed, in KESTRION_CROSS_LIBRARIES/root
# (scripts/fetch-cross-libraries.sh puts them there); the tests run under
# qemu-user with that folder as the root it loads libraries from, so the
# programs run on the architecture's own C library and dynamic loader.
# Set KESTRION_CROSS_PROCESSOR, KESTRION_CROSS_TRIPLE (the compiler's),
# KESTRION_CROSS_MULTIARCH (the libraries' folder), KESTRION_CROSS_QEMU and
# KESTRION_CROSS_LIBRARIES; scripts/test-cross.sh does.
set(cross_variables KESTRION_CROSS_PROCESSOR KESTRION_CROSS_TRIPLE KESTRION_CROSS_MULTIARCH
    KESTRION_CROSS_QEMU KESTRION_CROSS_LIBRARIES)
foreach(variable IN LISTS cross_variables)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} must be set for a cross build (see scripts/test-cross.sh)")
  endif()
endforeach()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${cross_variables})

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${KESTRION_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${KESTRION_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KESTRION_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${KESTRION_CROSS_MULTIARCH})

# Libraries and packages from the unpacked folder only; programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH ${KESTRION_CROSS_LIBRARIES}/root)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# gmp.h, which mpfr.h includes, sits in the architecture's own folder.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${KESTRION_CROSS_LIBRARIES}/root/usr/include/${KESTRION_CROSS_MULTIARCH}")

# The emulator and its root, as one command line: the tests run programs
# through it, and so does the package check, which reads it from the cache.
set(KESTRION_CROSS_EMULATOR "${KESTRION_CROSS_QEMU} -L ${KESTRION_CROSS_LIBRARIES}/root"
    CACHE INTERNAL "How to run a program of this build")
separate_arguments(CMAKE_CROSSCOMPILING_EMULATOR UNIX_COMMAND "${KESTRION_CROSS_EMULATOR}")
