# Cross build for arm64 with Debian's cross compiler (g++-aarch64-linux-gnu); the target's
# libraries are Debian's arm64 packages (libgtest-dev:arm64 libvterm-dev:arm64),
# found where multiarch puts them. `make cross-test` uses it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Tests run under qemu-user, which the machine does not call by itself.
# The target's C library and loader are Debian's multiarch ones, where
# qemu finds them; qemu's -L would also turn the program's own look at
# "/" into a look at that folder.
find_program(NAMEPIK_QEMU qemu-aarch64)
if(NAMEPIK_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NAMEPIK_QEMU})
endif()
# Only the target's own libraries and pkg-config files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
