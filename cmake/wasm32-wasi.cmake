# WebAssembly for the browser tuner: Debian's clang and lld for wasm32-wasi,
# with the WASI libc and libc++ that Debian installs where clang finds them
# (hence no --sysroot). No threads and no exceptions on this target.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")

# Programs built for the target (the tests) run in node.
find_program(MORVINTA_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVINTA_NODE} --no-warnings ${CMAKE_CURRENT_LIST_DIR}/../web/wasi-run.mjs)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
