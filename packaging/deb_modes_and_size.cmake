# Run by cpack once it has made the package (CPACK_POST_BUILD_SCRIPTS): the
# package is made again by dpkg-deb from its own contents, with its modes set
# and its Installed-Size counted from its files. CPack takes the modes of its
# staging folders and of its own archive members as the umask left them, and
# adds the folders' own sizes into Installed-Size, which differ from one file
# system to the next; neither may reach the package.
find_program(NAMEPIK_DPKG_DEB dpkg-deb)
if(NOT NAMEPIK_DPKG_DEB)
  message(WARNING "dpkg-deb is not installed: the package keeps the modes and the Installed-Size of the folder it was made in")
  return()
endif()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${deb}.contents")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${NAMEPIK_DPKG_DEB}" --raw-extract "${deb}" "${tree}"
    COMMAND_ERROR_IS_FATAL ANY)

  # Folders 0755, the programs in usr/bin 0755, every other file 0644.
  # Installed-Size in KiB as Debian counts it: each file's size rounded up
  # to a KiB, each folder or link one KiB.
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
  set(kib 0)
  foreach(entry IN LISTS entries)
    file(RELATIVE_PATH name "${tree}" "${entry}")
    set(in_package YES)
    if(name MATCHES "^DEBIAN(/|$)")
      set(in_package NO)
    endif()
    if(IS_SYMLINK "${entry}")
      math(EXPR kib "${kib} + 1")
    elseif(IS_DIRECTORY "${entry}")
      file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      if(in_package)
        math(EXPR kib "${kib} + 1")
      endif()
    else()
      if(name MATCHES "^usr/bin/[^/]+$")
        file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
          GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      else()
        file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      endif()
      if(in_package)
        file(SIZE "${entry}" bytes)
        math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
      endif()
    endif()
  endforeach()
  file(CHMOD "${tree}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "(^|\n)Installed-Size: [0-9]+\n" "\\1Installed-Size: ${kib}\n" control "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")

  # dpkg-deb gives its members fixed modes, owners and order, and its times
  # from SOURCE_DATE_EPOCH, which the package's configuration sets.
  file(REMOVE "${deb}")
  execute_process(COMMAND "${NAMEPIK_DPKG_DEB}" --root-owner-group -Zgzip --build "${tree}" "${deb}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
