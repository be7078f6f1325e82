# How the program is built for a Debian system: the target's Debian
# architecture, the distribution's hardening flags, and paths and times
# that do not depend on where or when it was built.

# The Debian architecture of the target, from the compiler's own multiarch
# name, so that a cross build's package is for the machine it runs on.
set(namepik_target_option "")
if(CMAKE_CXX_COMPILER_TARGET)
  set(namepik_target_option "${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET}")
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${namepik_target_option} -print-multiarch
  OUTPUT_VARIABLE namepik_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(NAMEPIK_DEB_ARCH "")
find_program(NAMEPIK_DPKG_ARCHITECTURE dpkg-architecture)
if(namepik_multiarch AND NAMEPIK_DPKG_ARCHITECTURE)
  execute_process(COMMAND ${NAMEPIK_DPKG_ARCHITECTURE} -qDEB_HOST_ARCH -t ${namepik_multiarch}
    OUTPUT_VARIABLE NAMEPIK_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

# Debian's hardening: fortified C library calls, stack protector, stack
# clash and control-flow protection where the target has them, format
# checks, relocations read-only after start. dpkg-buildflags says which for
# this target where it is installed; elsewhere the same flags are set here.
# Not in the fuzz and sanitizer builds, whose own instrumentation stands in
# their place.
option(NAMEPIK_HARDEN "Build with Debian's hardening flags" ON)
set(NAMEPIK_HARDENED OFF)
if(NAMEPIK_HARDEN AND NOT NAMEPIK_FUZZ AND NOT NAMEPIK_SANITIZE)
  set(NAMEPIK_HARDENED ON)
  include(CheckCXXCompilerFlag)
  set(namepik_compile_flags -fstack-protector-strong -Wformat -Werror=format-security)
  set(namepik_link_flags LINKER:-z,relro LINKER:-z,now)
  find_program(NAMEPIK_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NAMEPIK_DPKG_BUILDFLAGS AND NAMEPIK_DEB_ARCH)
    set(namepik_compile_flags "")
    set(namepik_link_flags "")
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${NAMEPIK_DEB_ARCH}
          DEB_BUILD_MAINT_OPTIONS=hardening=+all ${NAMEPIK_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      # The build type chooses optimisation and debug information, and the
      # path maps are set below for both folders.
      list(FILTER flags EXCLUDE REGEX "^(-O.*|-g.*|-ffile-prefix-map=.*|-fdebug-prefix-map=.*|-D_FORTIFY_SOURCE=.*)$")
      if(kind STREQUAL "LDFLAGS")
        list(APPEND namepik_link_flags ${flags})
      else()
        list(APPEND namepik_compile_flags ${flags})
      endif()
    endforeach()
  endif()
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "NAMEPIK_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag} AND NOT flag IN_LIST namepik_compile_flags)
      list(APPEND namepik_compile_flags ${flag})
    endif()
  endforeach()
  add_compile_options(${namepik_compile_flags})
  # Fortified calls need the optimiser; a compiler that defines the macro
  # itself is told the level once.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(${namepik_link_flags})
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
endif()

# Neither the source folder nor the build folder is written into what is
# built (file names in debug information and assertions), so two builds in
# two folders give the same program.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
  -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
