# Cross-compiles the engine, the host records, the test host and their tests
# for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu, and runs the tests
# under qemu-user with the target's libraries from /usr/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(MORVINTA_CROSS_TRIPLET aarch64-linux-gnu)
find_program(CMAKE_CXX_COMPILER NAMES ${MORVINTA_CROSS_TRIPLET}-g++ REQUIRED)
# GoogleTest, built from source for the target, is partly C.
find_program(CMAKE_C_COMPILER NAMES ${MORVINTA_CROSS_TRIPLET}-gcc REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${MORVINTA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(MORVINTA_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
# The programs load the target libraries they were linked with, from the cross
# tree: where Debian's own arm64 C library is installed as well (it brings the
# iconv modules the tests need), the loader would otherwise take that one and
# mix two builds of the C library in one process.
set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVINTA_QEMU_AARCH64} -L /usr/${MORVINTA_CROSS_TRIPLET}
    -E LD_LIBRARY_PATH=/usr/${MORVINTA_CROSS_TRIPLET}/lib)
