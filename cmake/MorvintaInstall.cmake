# Where `cmake --install` puts things. Every path is under the prefix
# (CMAKE_INSTALL_PREFIX, or /usr in the Debian package), so that any prefix
# and DESTDIR work, but for the plug-ins under a prefix in $HOME: they go to
# the folders each host reads for its user (MorvintaHostFolders.cmake holds
# a row a host and chooses the plug-in folders when installing, from the
# prefix given then). An install under a prefix where a host does not look
# ends with what to set for it.
#
# Components: `tool` (the command-line tool, its man page, the README and docs/),
# `licence`, `frei0r`, `gstreamer`, `gegl` and `gimp` (the plug-ins, when they
# are built), `editors` (Kdenlive's and Shotcut's descriptions of the frei0r
# plug-in, installed by frei0r/CMakeLists.txt).
# `cmake --build <build> --target uninstall` removes what the installs from
# that build put in place, as their record lists it (install_record.txt,
# MorvintaInstallRecord.cmake): so the first install rule notes the folders
# that are not there yet, and the last notes what was installed.
#
# A plug-in installs itself with one call from its own CMakeLists:
#   morvinta_install_plugin(<target> FREI0R|GSTREAMER|GEGL|GIMP)
# MORVINTA_FREI0R_DIR, MORVINTA_GSTREAMER_DIR, MORVINTA_GEGL_DIR and
# MORVINTA_GIMP_DIR are cache variables, empty by default, so that a
# packager can name a folder of its own (relative to the prefix, or absolute).

set(morvinta_cmake_dir ${CMAKE_CURRENT_LIST_DIR})
# The first install rule: include this file before any other.
install(CODE "include(\"${morvinta_cmake_dir}/MorvintaInstallRecord.cmake\")
morvinta_record_begin(\"${PROJECT_BINARY_DIR}\")" ALL_COMPONENTS)

set(CMAKE_INSTALL_DOCDIR share/doc/morvinta CACHE PATH "Documentation folder, under the prefix")
include(GNUInstallDirs)

include(MorvintaHostFolders)
# Text, not PATH: CMake makes a relative PATH given with -D absolute against
# the folder cmake runs in, and these are relative to the install's prefix.
foreach(host IN LISTS morvinta_hosts)
  morvinta_host_row(${host})
  set(${row_OVERRIDE} "" CACHE STRING "${row_DOC}")
  set_property(CACHE ${row_OVERRIDE} PROPERTY TYPE STRING)
endforeach()
find_package(PkgConfig QUIET)

# morvinta_host_own_folder(<host> <prefix-var> <folder-var>): the host's own
# plug-in folder and the prefix it lies under, as pkg-config names them
# (empty where it names none).
function(morvinta_host_own_folder host prefix_var folder_var)
  morvinta_host_row(${host})
  set(prefix "")
  set(folder "")
  if(row_PKG AND PKG_CONFIG_FOUND)
    list(GET row_PKG 0 module)
    list(GET row_PKG 1 variable)
    pkg_get_variable(prefix ${module} prefix)
    pkg_get_variable(folder ${module} ${variable})
    if(folder AND row_PKG_BELOW)
      string(APPEND folder "/${row_PKG_BELOW}")
    endif()
  endif()
  set(${prefix_var} "${prefix}" PARENT_SCOPE)
  set(${folder_var} "${folder}" PARENT_SCOPE)
endfunction()

# A build tree configured before the folders were chosen when installing
# holds GStreamer's own folder or lib/frei0r-1 here, which sent the plug-in
# there whatever the prefix.
morvinta_host_own_folder(GSTREAMER gst_prefix gst_plugins)
if(gst_plugins AND MORVINTA_GSTREAMER_DIR STREQUAL gst_plugins)
  set(MORVINTA_GSTREAMER_DIR "" CACHE STRING "Folder of the GStreamer plug-in" FORCE)
endif()
if(MORVINTA_FREI0R_DIR STREQUAL "lib/frei0r-1")
  set(MORVINTA_FREI0R_DIR "" CACHE STRING "Folder of the frei0r plug-in" FORCE)
endif()

# morvinta_install_plugin(<target> <host>): installs a plug-in into the
# folder its host loads plug-ins from, chosen when installing; <host> is a
# row of MorvintaHostFolders.cmake (FREI0R, GSTREAMER, GEGL, GIMP).
function(morvinta_install_plugin target host)
  morvinta_host_row(${host})
  morvinta_host_own_folder(${host} system_prefix system_folder)
  install(CODE "include(\"${morvinta_cmake_dir}/MorvintaHostFolders.cmake\")
morvinta_install_host_file(${host} \"$<TARGET_FILE:${target}>\" \"${${row_OVERRIDE}}\" \"${system_prefix}\"
                           \"${system_folder}\" \"${CMAKE_STRIP}\")"
          COMPONENT ${row_COMPONENT})
endfunction()

# The last install rule, after every plug-in's (call it at the end of the
# top-level CMakeLists): notes what the install put in place, for the
# uninstall, and says where a host will not find its plug-in, or a program
# or pkg-config the C library, or Shotcut the panel (MorvintaInstallNotes.cmake).
function(morvinta_install_report)
  install(CODE "include(\"${morvinta_cmake_dir}/MorvintaInstallRecord.cmake\")
morvinta_record_end(\"${PROJECT_BINARY_DIR}\" \"\${CMAKE_INSTALL_MANIFEST_FILES}\")
include(\"${morvinta_cmake_dir}/MorvintaInstallNotes.cmake\")
morvinta_library_report(\"\${CMAKE_INSTALL_MANIFEST_FILES}\")
morvinta_shotcut_report(\"\${CMAKE_INSTALL_MANIFEST_FILES}\")
include(\"${morvinta_cmake_dir}/MorvintaHostFolders.cmake\")
morvinta_install_report()" ALL_COMPONENTS)
endfunction()

# `cmake --build <build> --target uninstall`: removes what the installs
# from this build put in place.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMORVINTA_BUILD_DIR=${PROJECT_BINARY_DIR}
          -P ${morvinta_cmake_dir}/MorvintaUninstall.cmake
  COMMENT "Removing what cmake --install put in place"
  VERBATIM)

# What every build installs besides the tool itself (tool/CMakeLists.txt).
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tool)
# A component of its own: each Debian package carries the licence as its
# copyright file instead (MorvintaPackage.cmake).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
# The README links to the pages of docs/ and shows their pictures by relative paths.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT tool FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
