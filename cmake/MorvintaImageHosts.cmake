# Where `cmake --install` puts the GEGL operation and the GIMP plug-in: the
# folder each host reads, chosen at install time from the prefix given then
# (cmake/install_image_host.cmake does the choosing):
#
#   the hosts' own prefix (/usr, and so the Debian package):
#       GEGL's plug-in folder (pkg-config --variable=pluginsdir gegl-0.4),
#       GIMP's plug-ins/morvinta/morvinta (gimptool-2.0 --gimpplugindir);
#   a prefix under $HOME (~/.local, say): the user folders the hosts read,
#       $XDG_DATA_HOME/gegl-0.4/plug-ins (~/.local/share/...) and
#       $XDG_CONFIG_HOME/GIMP/2.10/plug-ins/morvinta/morvinta (~/.config/...);
#   any other prefix: the same folders under it (PREFIX/lib/...), with a
#       message that says how to point each host there.
#
# MORVINTA_GEGL_DIR and MORVINTA_GIMP_DIR, when set, name the folder
# instead (relative: under the prefix). Components: `gegl` and `gimp`.
set(MORVINTA_GEGL_DIR "" CACHE PATH "Folder of the GEGL operation (empty: chosen from the prefix at install time)")
set(MORVINTA_GIMP_DIR "" CACHE PATH "Folder of the GIMP plug-in's own folder (empty: chosen from the prefix at install time)")

# morvinta_install_image_host(<target> GEGL|GIMP)
function(morvinta_install_image_host target host)
  find_package(PkgConfig QUIET)
  if(host STREQUAL "GEGL")
    pkg_get_variable(system_prefix gegl-0.4 prefix)
    pkg_get_variable(system_dir gegl-0.4 pluginsdir)
    set(fixed_dir "${MORVINTA_GEGL_DIR}")
    set(component gegl)
  elseif(host STREQUAL "GIMP")
    pkg_get_variable(system_prefix gimp-2.0 prefix)
    pkg_get_variable(gimp_lib_dir gimp-2.0 gimplibdir)
    set(system_dir "${gimp_lib_dir}/plug-ins/morvinta")
    set(fixed_dir "${MORVINTA_GIMP_DIR}")
    set(component gimp)
  else()
    message(FATAL_ERROR "morvinta_install_image_host: unknown host '${host}' (GEGL or GIMP)")
  endif()
  if(NOT system_prefix OR NOT system_dir)
    message(FATAL_ERROR "morvinta_install_image_host: pkg-config names no folder for ${host}")
  endif()
  file(RELATIVE_PATH relative_dir "${system_prefix}" "${system_dir}")
  install(CODE "
    set(morvinta_host ${host})
    set(morvinta_host_file \"$<TARGET_FILE:${target}>\")
    set(morvinta_system_prefix \"${system_prefix}\")
    set(morvinta_system_dir \"${system_dir}\")
    set(morvinta_relative_dir \"${relative_dir}\")
    set(morvinta_fixed_dir \"${fixed_dir}\")
    set(morvinta_strip \"${CMAKE_STRIP}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install_image_host.cmake\")"
    COMPONENT ${component})
endfunction()
