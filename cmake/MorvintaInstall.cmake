# Where `cmake --install` puts things. Every path but the GStreamer folder is
# relative to the prefix (CMAKE_INSTALL_PREFIX, or /usr in the Debian
# package), so that any prefix and DESTDIR work.
#
# Components: `tool` (the command-line tool, its man page, the README and docs/),
# `licence`, `frei0r` and `gstreamer` (the plug-ins, when they are built).
#
# A plug-in installs itself with one call from its own CMakeLists:
#   morvinta_install_plugin(<target> FREI0R)     -> MORVINTA_FREI0R_DIR
#   morvinta_install_plugin(<target> GSTREAMER)  -> MORVINTA_GSTREAMER_DIR
# Both folders are cache variables, so a packager can move them.

set(CMAKE_INSTALL_DOCDIR share/doc/morvinta CACHE PATH "Documentation folder, under the prefix")
include(GNUInstallDirs)

# frei0r hosts search lib/frei0r-1 under the usual prefixes (/usr, /usr/local).
set(MORVINTA_FREI0R_DIR lib/frei0r-1 CACHE PATH "Folder of the frei0r plug-in, under the prefix")

# GStreamer's own plug-in folder, as pkg-config names it: GStreamer looks
# for plug-ins there and in GST_PLUGIN_PATH, never under /usr/local or another
# prefix, so the element goes there whatever the prefix (DESTDIR still
# applies). For a home install without root, set it to
# ~/.local/share/gstreamer-1.0/plugins, which GStreamer also searches.
function(morvinta_gstreamer_default_dir result)
  set(dir ${CMAKE_INSTALL_LIBDIR}/gstreamer-1.0)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_get_variable(plugins gstreamer-1.0 pluginsdir)
    if(plugins)
      set(dir ${plugins})
    endif()
  endif()
  set(${result} ${dir} PARENT_SCOPE)
endfunction()
morvinta_gstreamer_default_dir(gstreamer_dir)
set(MORVINTA_GSTREAMER_DIR ${gstreamer_dir} CACHE PATH "Folder of the GStreamer plug-in (absolute: GStreamer's own)")

# morvinta_install_plugin(<target> FREI0R|GSTREAMER): installs a plug-in
# library into the folder its host loads plug-ins from.
function(morvinta_install_plugin target host)
  if(host STREQUAL "FREI0R")
    set(dir ${MORVINTA_FREI0R_DIR})
    set(component frei0r)
  elseif(host STREQUAL "GSTREAMER")
    set(dir ${MORVINTA_GSTREAMER_DIR})
    set(component gstreamer)
  else()
    message(FATAL_ERROR "morvinta_install_plugin: unknown host '${host}' (FREI0R or GSTREAMER)")
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${dir} COMPONENT ${component})
endfunction()

# What every build installs besides the tool itself (tool/CMakeLists.txt).
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tool)
# A component of its own: each Debian package carries the licence as its
# copyright file instead (MorvintaPackage.cmake).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
# The README links to the pages of docs/ and shows their pictures by relative paths.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT tool FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
