# Debian's GoogleTest library is built for the build machine. When
# cross-compiling, its sources (libgtest-dev's /usr/src/googletest) are built
# for the target instead, and a package file that only names them lets every
# find_package(GTest) in the tree take them.
set(MORVINTA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built when cross-compiling")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${MORVINTA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set(morvinta_gtest_config ${CMAKE_BINARY_DIR}/gtest-for-target)
file(WRITE ${morvinta_gtest_config}/GTestConfig.cmake
     "# GTest::gtest and GTest::gtest_main are built from source in this tree.\n")
set(GTest_DIR ${morvinta_gtest_config} CACHE PATH "GoogleTest built for the target" FORCE)
