# Cross-builds for arm64 Linux with Debian's cross compiler and the arm64 libraries installed beside the
# amd64 ones (scripts/install-deps-arm64). Programs the build or ctest runs go through qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 libraries")
# qemu finds the arm64 loader and libraries where multiarch installs them (/lib/ld-linux-aarch64.so.1,
# /usr/lib/aarch64-linux-gnu). Not -L /usr/aarch64-linux-gnu: with the cross toolchain's own C library there,
# this qemu (7.2) hangs in the first thread a program starts.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)

set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# The arm64 libraries live under /usr/lib/aarch64-linux-gnu, headers shared under /usr/include: search the
# host prefix too, and CMake picks the arm64 library folder by the library architecture.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
