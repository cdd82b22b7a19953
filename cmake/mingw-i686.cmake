# Cross-compiles the 32-bit Windows module on Linux with Debian's MinGW-w64
# (g++-mingw-w64-i686) and runs its tests under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MORVINTA_MINGW_TRIPLET i686-w64-mingw32)

# The win32 threading variant, not the posix one: its libstdc++ is built
# without winpthread, so nothing in the module can pull that runtime in. The
# filter starts no threads of its own; the host's service supplies them.
find_program(CMAKE_CXX_COMPILER NAMES ${MORVINTA_MINGW_TRIPLET}-g++-win32 REQUIRED)
find_program(CMAKE_OBJDUMP NAMES ${MORVINTA_MINGW_TRIPLET}-objdump REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${MORVINTA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A 32-bit Windows host promises only 4-byte stack alignment when it calls in,
# while SSE spills want 16. Every function that needs more realigns its own
# frame, whichever file it lives in and whatever per-file flags it carries.
set(CMAKE_CXX_FLAGS_INIT "-mstackrealign")

# The compiler's runtime goes inside each binary, so that the module and our
# test programs import nothing but Windows system DLLs.
set(MORVINTA_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${MORVINTA_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${MORVINTA_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${MORVINTA_STATIC_RUNTIME}")

find_program(MORVINTA_WINE NAMES wine)
if(MORVINTA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVINTA_WINE})
endif()
