# Cross build for i386 with Debian's cross compiler (g++-i686-linux-gnu); the target's
# libraries are Debian's i386 packages (libgtest-dev:i386 libvterm-dev:i386),
# found where multiarch puts them. `make test-i386` uses it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# An x86-64 machine runs its programs itself.
# Only the target's own libraries and pkg-config files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
