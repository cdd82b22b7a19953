# Where `cmake --install` puts things. Every path is under the prefix
# (CMAKE_INSTALL_PREFIX, or /usr in the Debian package), so that any prefix
# and DESTDIR work, but for the plug-ins under a prefix in $HOME: they go to
# the folders each host reads for its user (see MorvintaPluginFolder.cmake,
# which chooses the plug-in folders when installing, from the prefix given
# then). An install under a prefix where a host does not look ends with the
# variable to set for it.
#
# Components: `tool` (the command-line tool, its man page, the README and docs/),
# `licence`, `frei0r` and `gstreamer` (the plug-ins, when they are built),
# `editors` (Kdenlive's and Shotcut's descriptions of the frei0r plug-in,
# installed by frei0r/CMakeLists.txt).
# `cmake --build <build> --target uninstall` removes what the last install
# from that build put in place (install_manifest*.txt).
#
# A plug-in installs itself with one call from its own CMakeLists:
#   morvinta_install_plugin(<target> FREI0R)
#   morvinta_install_plugin(<target> GSTREAMER)
# MORVINTA_FREI0R_DIR and MORVINTA_GSTREAMER_DIR are cache variables, empty
# by default, so that a packager can name a folder of its own (relative to
# the prefix, or absolute).

set(CMAKE_INSTALL_DOCDIR share/doc/morvinta CACHE PATH "Documentation folder, under the prefix")
include(GNUInstallDirs)

set(MORVINTA_FREI0R_DIR "" CACHE PATH
    "Folder of the frei0r plug-in; empty: lib/frei0r-1 under the prefix, ~/.frei0r-1/lib for a prefix in $HOME")
set(MORVINTA_GSTREAMER_DIR "" CACHE PATH
    "Folder of the GStreamer plug-in; empty: GStreamer's folder under the prefix, ~/.local/share/gstreamer-1.0/plugins for a prefix in $HOME")

# GStreamer's own plug-in folder and prefix, as pkg-config names them.
set(morvinta_gst_plugins "")
set(morvinta_gst_prefix "")
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_get_variable(morvinta_gst_plugins gstreamer-1.0 pluginsdir)
  pkg_get_variable(morvinta_gst_prefix gstreamer-1.0 prefix)
endif()
# A build tree configured before the folder was chosen when installing
# holds GStreamer's own folder here, which sent the element there whatever
# the prefix.
if(morvinta_gst_plugins AND MORVINTA_GSTREAMER_DIR STREQUAL morvinta_gst_plugins)
  set(MORVINTA_GSTREAMER_DIR "" CACHE PATH "Folder of the GStreamer plug-in" FORCE)
endif()
if(MORVINTA_FREI0R_DIR STREQUAL "lib/frei0r-1")
  set(MORVINTA_FREI0R_DIR "" CACHE PATH "Folder of the frei0r plug-in" FORCE)
endif()

# morvinta_install_plugin(<target> FREI0R|GSTREAMER): installs a plug-in
# library into the folder its host loads plug-ins from.
function(morvinta_install_plugin target host)
  if(host STREQUAL "FREI0R")
    set(override "${MORVINTA_FREI0R_DIR}")
    set(component frei0r)
  elseif(host STREQUAL "GSTREAMER")
    set(override "${MORVINTA_GSTREAMER_DIR}")
    set(component gstreamer)
  else()
    message(FATAL_ERROR "morvinta_install_plugin: unknown host '${host}' (FREI0R or GSTREAMER)")
  endif()
  install(CODE "include(\"${PROJECT_SOURCE_DIR}/cmake/MorvintaPluginFolder.cmake\")
morvinta_install_plugin_file(${host} \"$<TARGET_FILE:${target}>\" \"${override}\" \"${morvinta_gst_plugins}\"
                             \"${morvinta_gst_prefix}\" \"${CMAKE_STRIP}\")"
          COMPONENT ${component})
endfunction()

# The last install rule, after every plug-in's (call it at the end of the
# top-level CMakeLists): says where a host will not find its plug-in.
function(morvinta_install_report)
  install(CODE "include(\"${PROJECT_SOURCE_DIR}/cmake/MorvintaPluginFolder.cmake\")
morvinta_install_report()" ALL_COMPONENTS)
endfunction()

# `cmake --build <build> --target uninstall`: removes every file the
# manifests of the installs from this build name.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMORVINTA_BUILD_DIR=${PROJECT_BINARY_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/MorvintaUninstall.cmake
  COMMENT "Removing what cmake --install put in place"
  VERBATIM)

# What every build installs besides the tool itself (tool/CMakeLists.txt).
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tool)
# A component of its own: each Debian package carries the licence as its
# copyright file instead (MorvintaPackage.cmake).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
# The README links to the pages of docs/ and shows their pictures by relative paths.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT tool FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
