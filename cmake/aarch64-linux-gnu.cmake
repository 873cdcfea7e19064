# Cross build for 64-bit ARM Linux with clang and lld on a Debian arm64 sysroot (made by
# scripts/check-android --arm64). -DBUS_SYSROOT=DIR names the sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_SYSROOT ${BUS_SYSROOT})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BUS_SYSROOT)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Test programs run under qemu-user with the sysroot's loader and libraries (test discovery at
# build time, and ctest); programs they start themselves go through binfmt (QEMU_LD_PREFIX).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${BUS_SYSROOT})
