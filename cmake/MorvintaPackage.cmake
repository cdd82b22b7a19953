# The Debian packages. After a build of the `package` preset (hardened as
# Debian builds its own), `cpack --preset package` writes into build/package/:
#   morvinta         the tool, its man page, the README, docs/ and the plug-ins of the
#                    other hosts: every component not named below, so that a
#                    new plug-in lands here without a change to this file
#   morvinta-gimp    the GEGL operation and the GIMP plug-in (components `gegl`
#                    and `gimp`), apart, so that the tool does not bring in
#                    GIMP's libraries; built where their development files are
#   morvinta-obs     the OBS Studio filter module (component `obs`), apart, so that
#                    the tool does not bring in OBS's libraries; built where
#                    libobs-dev is
#   libmorvinta2     the shared library (component `library`), with its shlibs
#                    and symbols files and an ldconfig trigger
#   libmorvinta-dev  the header, the .so link, the static library, morvinta.pc,
#                    the CMake package and morvinta.3 (component `development`)
# each under /usr with its copyright file and changelog in
# /usr/share/doc/<package>/, its binaries stripped as Debian strips its own
# (deb/strip_binaries.cmake) and its dependencies found from what the
# binaries link (dpkg-shlibdeps). scripts/suites/32-package.sh checks them
# with lintian.
set(morvinta_deb_main morvinta)
set(morvinta_deb_library libmorvinta${PROJECT_VERSION_MAJOR})  # the SONAME's number
set(morvinta_deb_development libmorvinta-dev)
set(morvinta_deb_image morvinta-gimp)
set(morvinta_deb_obs morvinta-obs)
set(morvinta_deb_dir ${CMAKE_CURRENT_LIST_DIR}/deb)
set(morvinta_deb_out ${CMAKE_CURRENT_BINARY_DIR}/deb)
file(MAKE_DIRECTORY ${morvinta_deb_out})

# morvinta_deb_write(<name> <text>): writes a control file into the build
# folder, as it is (it holds @ and # of its own), and only when it changes.
function(morvinta_deb_write name text)
  file(WRITE ${morvinta_deb_out}/${name}.new "${text}")
  configure_file(${morvinta_deb_out}/${name}.new ${morvinta_deb_out}/${name} COPYONLY)
  file(REMOVE ${morvinta_deb_out}/${name}.new)
endfunction()

# The changelog's newest entry is the version packaged: a new version needs
# an entry of its own, which lintian would otherwise be the first to miss.
set(changelog ${morvinta_deb_dir}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^morvinta \\(([^)]+)\\) ")
  message(FATAL_ERROR "cmake/deb/changelog: the first line should read 'morvinta (${PROJECT_VERSION}) unstable; urgency=medium', "
                      "as Debian changelogs begin")
elseif(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "cmake/deb/changelog's newest entry is for ${CMAKE_MATCH_1}, but the project is at ${PROJECT_VERSION}: "
                      "add an entry for ${PROJECT_VERSION} at the top of it, in the form of the one there")
endif()
# Compressed as Debian keeps changelogs, without a name or time stamp inside.
add_custom_command(
  OUTPUT ${morvinta_deb_out}/changelog.gz
  COMMAND gzip -9 -n -c ${changelog} > ${morvinta_deb_out}/changelog.gz
  DEPENDS ${changelog}
  COMMENT "Compressing the Debian changelog")
add_custom_target(morvinta_deb_changelog ALL DEPENDS ${morvinta_deb_out}/changelog.gz)

# Each package's copyright file and changelog, in components that only the
# packages install (a plain `cmake --install` leaves them out).
set(morvinta_deb_groups main library development)
if(TARGET morvinta_gegl OR TARGET morvinta_gimp)
  list(APPEND morvinta_deb_groups image)
endif()
if(TARGET morvinta_obs)
  list(APPEND morvinta_deb_groups obs)
endif()
foreach(group IN LISTS morvinta_deb_groups)
  set(docs ${CMAKE_INSTALL_DATAROOTDIR}/doc/${morvinta_deb_${group}})
  install(FILES ${morvinta_deb_out}/changelog.gz DESTINATION ${docs} COMPONENT deb_docs_${group} EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${docs} RENAME copyright
          COMPONENT deb_docs_${group} EXCLUDE_FROM_ALL)
endforeach()

# Every component into one of the three packages. The licence is in each
# package's copyright file already.
get_cmake_property(components COMPONENTS)
set(CPACK_COMPONENTS_ALL "")
foreach(component IN LISTS components)
  if(component STREQUAL "licence")
    continue()
  elseif(component MATCHES "^(deb_docs_)?(library|development)$")
    set(group ${CMAKE_MATCH_2})
  elseif(component MATCHES "^(gegl|gimp|deb_docs_image)$")
    set(group image)
  elseif(component MATCHES "^(deb_docs_)?obs$")
    set(group obs)
  else()
    set(group main)
  endif()
  string(TOUPPER ${component} upper)
  set(CPACK_COMPONENT_${upper}_GROUP ${group})
  list(APPEND CPACK_COMPONENTS_ALL ${component})
endforeach()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)

# The library's control files. shlibs comes from the library's SONAME
# (CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS); symbols from the list of exported
# names that the capi_exported_symbols test holds the library to. Each name's
# version node says in which version it arrived (MORVINTA_2 in 2.0.0,
# MORVINTA_2.1 in 2.1.0), so a program asks for no newer library than the
# names it uses need.
file(STRINGS ${PROJECT_SOURCE_DIR}/capi/symbols.txt exported REGEX "^[A-Za-z] morvinta_[^@]+@@")
if(NOT exported)
  message(FATAL_ERROR "capi/symbols.txt names no exported morvinta_ function: the symbols file would be empty")
endif()
function(morvinta_node_version node out)
  if(node MATCHES "^MORVINTA_([0-9]+)$")
    set(${out} "${CMAKE_MATCH_1}.0.0" PARENT_SCOPE)
  elseif(node MATCHES "^MORVINTA_([0-9]+)\\.([0-9]+)$")
    set(${out} "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.0" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "capi/symbols.txt: version node ${node} is not MORVINTA_MAJOR or MORVINTA_MAJOR.MINOR")
  endif()
endfunction()
set(symbols "libmorvinta.so.${PROJECT_VERSION_MAJOR} ${morvinta_deb_library} #MINVER#\n")
string(APPEND symbols "* Build-Depends-Package: ${morvinta_deb_development}\n")
set(nodes)
set(entries)
foreach(line IN LISTS exported)
  string(REGEX REPLACE "^[A-Za-z] ([^@]+)@@(.*)$" "\\1;\\2" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 node)
  morvinta_node_version(${node} since)
  if(since VERSION_GREATER PROJECT_VERSION)
    message(FATAL_ERROR "capi/symbols.txt: ${name} is in node ${node}, newer than the project's ${PROJECT_VERSION}")
  endif()
  if(NOT node IN_LIST nodes)
    list(APPEND nodes ${node})
    string(APPEND symbols " ${node}@${node} ${since}\n")
  endif()
  list(APPEND entries " ${name}@${node} ${since}")
endforeach()
foreach(entry IN LISTS entries)
  string(APPEND symbols "${entry}\n")
endforeach()
morvinta_deb_write(symbols "${symbols}")
# ldconfig runs once after dpkg has unpacked every package, through this
# trigger, never from a maintainer script (see deb/remove_ldconfig_scripts.cmake).
morvinta_deb_write(triggers "activate-noawait ldconfig\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvinta)
set(CPACK_PACKAGE_VENDOR "The Morvinta developers")
# Debian wants a name and an address; this one takes no mail.
set(CPACK_PACKAGE_CONTACT "Morvinta developers <morvinta@users.noreply.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The GStreamer element installs to an absolute folder: stage it under the
# package's root like everything else, never into this machine's /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE morvinta)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_MAIN_PACKAGE_NAME ${morvinta_deb_main})
set(CPACK_DEBIAN_MAIN_PACKAGE_SECTION video)
string(CONCAT CPACK_DEBIAN_MAIN_DESCRIPTION
       "smooths the hard, aliased edges of pictures and video streams\n"
       "Morvinta finds the pixels on hard, stair-stepped edges and blends each of\n"
       "them with its four neighbours. The morvinta tool filters PNG pictures and\n"
       "YUV4MPEG2 streams, so it fits in a pipe between two ffmpeg commands; the\n"
       "package also holds the same filter as a frei0r plug-in, a GStreamer\n"
       "element and descriptions of it for Kdenlive and Shotcut.")

set(CPACK_DEBIAN_IMAGE_PACKAGE_NAME ${morvinta_deb_image})
set(CPACK_DEBIAN_IMAGE_PACKAGE_SECTION graphics)
string(CONCAT CPACK_DEBIAN_IMAGE_DESCRIPTION
       "edge-smoothing filter for pictures, for GIMP and the gegl command\n"
       "Morvinta finds the pixels on hard, stair-stepped edges and blends each of\n"
       "them with its four neighbours. This package holds it as a GEGL operation,\n"
       "morvinta:smooth-edges, for the gegl command and GIMP's GEGL tool, and as a\n"
       "GIMP 2.10 plug-in under Filters, Enhance, with a procedure for scripts.")

set(CPACK_DEBIAN_OBS_PACKAGE_NAME ${morvinta_deb_obs})
set(CPACK_DEBIAN_OBS_PACKAGE_SECTION video)
set(CPACK_DEBIAN_OBS_PACKAGE_ENHANCES obs-studio)
string(CONCAT CPACK_DEBIAN_OBS_DESCRIPTION
       "edge-smoothing filter for OBS Studio\n"
       "Morvinta finds the pixels on hard, stair-stepped edges and blends each of\n"
       "them with its four neighbours. This package holds it as an OBS Studio\n"
       "filter, for smoothing the jagged edges of old games and emulators scaled\n"
       "up without smoothing while they are captured, streamed or recorded: on\n"
       "capture cards, cameras and media files in their own pixel format, and on\n"
       "game, window and screen capture through the GPU.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${morvinta_deb_library})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${morvinta_deb_out}/triggers ${morvinta_deb_out}/symbols)
string(CONCAT CPACK_DEBIAN_LIBRARY_DESCRIPTION
       "edge-smoothing filter for pictures and video, C library\n"
       "libmorvinta finds the pixels on hard, stair-stepped edges and blends each\n"
       "of them with its four neighbours, for programs that filter their own\n"
       "frames: grey, RGB and YUV layouts, 8 to 16 bits, on several threads.\n"
       "For the same samples and settings its output equals the morvinta tool's.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${morvinta_deb_development})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${morvinta_deb_library} (= ${PROJECT_VERSION})")
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
       "edge-smoothing filter for pictures and video, C library (development files)\n"
       "libmorvinta finds the pixels on hard, stair-stepped edges and blends each\n"
       "of them with its four neighbours, for programs that filter their own\n"
       "frames. This package holds what building such a program needs: the\n"
       "header morvinta/morvinta.h, the static library, the pkg-config file\n"
       "morvinta.pc, the CMake package (find_package(Morvinta)) and the man page\n"
       "morvinta(3).")

# Debian's stripping, which CPack's own (CPACK_STRIP_FILES) does not match:
# it would keep the .comment sections and leave the static library as it is.
set(CPACK_STRIP_FILES OFF)
set(CPACK_MORVINTA_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${morvinta_deb_dir}/strip_binaries.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${morvinta_deb_dir}/remove_ldconfig_scripts.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${morvinta_deb_dir}/cpack_options.cmake)
include(CPack)
