# Read by cpack after CPackConfig.cmake (CPACK_PROJECT_CONFIG_FILE). Each
# package's description begins with a synopsis of its own
# (CPACK_DEBIAN_<GROUP>_DESCRIPTION in MorvintaPackage.cmake); CPack would
# put the project's one-line description above each of them.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
# The plug-ins are modules, without a SONAME, as their hosts load them: CMake
# warns about each while it writes the library package's shlibs file, and they
# rightly stay out of it.
set(CMAKE_SUPPRESS_DEVELOPER_WARNINGS ON)
