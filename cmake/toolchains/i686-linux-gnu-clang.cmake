# i386 built by clang, with the i686 cross compiler's C++ library and
# Debian's i386 packages: CI's one pass that covers both clang and a 32-bit
# target. `make test-i386 I386_TOOLCHAIN=i686-linux-gnu-clang`.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET i686-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET i686-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# An x86-64 machine runs its programs itself.
# Only the target's own libraries and pkg-config files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
