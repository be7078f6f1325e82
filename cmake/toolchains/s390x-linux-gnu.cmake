# Cross build for s390x with Debian's cross compiler (g++-s390x-linux-gnu); the target's
# libraries are Debian's s390x packages (libgtest-dev:s390x libvterm-dev:s390x),
# found where multiarch puts them. `make cross-test` uses it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
# Tests run under qemu-user, which the machine does not call by itself.
# The target's C library and loader are Debian's multiarch ones, where
# qemu finds them; qemu's -L would also turn the program's own look at
# "/" into a look at that folder.
find_program(NAMEPIK_QEMU qemu-s390x)
if(NAMEPIK_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NAMEPIK_QEMU})
endif()
# Only the target's own libraries and pkg-config files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/s390x-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
