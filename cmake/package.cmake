# The Debian package: `make package` (cpack -G DEB) from the install rules.

# The package's own files under share/doc: the copyright and a changelog,
# compressed as Debian keeps them.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME namepik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "NAMEPIK for Linux developers <namepik@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"NAMEPIK reads a listing of DOS file names (a directory listing, a virus
scanner's report, any text whose lines begin with an 8.3 file name) and
appends the names it finds to a list file, BADFILES.LST by default, with
CR LF line ends. It shows each name on an 80 by 25 colour text screen
under a banner and ends with the number of names it kept.
.
This is the Linux build of a small DOS utility: it takes DOS paths and
8.3 names, writes the same list file byte for byte and gives the same
one-line report for every failure.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Directories the package shares with the system are owned by root with
# the usual modes.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The target's architecture, which a cross build's is not the machine's.
if(NAMEPIK_DEB_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${NAMEPIK_DEB_ARCH})
endif()
# The changelog's date, for a source tree without its git history.
set(NAMEPIK_RELEASE_EPOCH 1798070400)
configure_file(${CMAKE_SOURCE_DIR}/packaging/cpack_config.cmake.in ${CMAKE_BINARY_DIR}/packaging/cpack_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/cpack_config.cmake)
# The same package whatever the umask and the file system it is made on.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/deb_modes_and_size.cmake)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
