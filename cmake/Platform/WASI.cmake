# The WebAssembly System Interface as a CMake platform: static libraries,
# executables that are .wasm modules, nothing shared.
include(Platform/Generic)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
