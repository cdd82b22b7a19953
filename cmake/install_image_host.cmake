# Runs at install time (cmake --install, cpack), from the code that
# morvinta_install_image_host (MorvintaImageHosts.cmake) writes: copies the
# GEGL module or the GIMP plug-in into the folder its host reads for the
# prefix of this install, and says how the host finds it when it does not
# look there by itself. Given: morvinta_host (GEGL or GIMP),
# morvinta_host_file, morvinta_system_prefix, morvinta_system_dir,
# morvinta_relative_dir (the system folder under the system prefix),
# morvinta_fixed_dir (the cache variable, may be empty) and morvinta_strip
# (the strip command, for `cmake --install --strip`).
string(REGEX REPLACE "(.)/+$" "\\1" prefix "${CMAKE_INSTALL_PREFIX}")
set(home "$ENV{HOME}")
string(REGEX REPLACE "(.)/+$" "\\1" home "${home}")
set(hint "")
# Under $HOME: the prefix is $HOME or a folder in it.
string(FIND "${prefix}/" "${home}/" home_at)

if(morvinta_fixed_dir)
  if(IS_ABSOLUTE "${morvinta_fixed_dir}")
    set(dir "${morvinta_fixed_dir}")
  else()
    set(dir "${prefix}/${morvinta_fixed_dir}")
  endif()
elseif(prefix STREQUAL morvinta_system_prefix)
  set(dir "${morvinta_system_dir}")
elseif(home AND NOT home STREQUAL "/" AND home_at EQUAL 0)
  # The user folders, as the hosts find them (GLib's user data and config
  # folders).
  if(morvinta_host STREQUAL "GEGL")
    set(data_home "$ENV{XDG_DATA_HOME}")
    if(NOT data_home)
      set(data_home "${home}/.local/share")
    endif()
    set(dir "${data_home}/gegl-0.4/plug-ins")
  else()
    set(config_home "$ENV{XDG_CONFIG_HOME}")
    if(NOT config_home)
      set(config_home "${home}/.config")
    endif()
    set(dir "${config_home}/GIMP/2.10/plug-ins/morvinta")
  endif()
else()
  set(dir "${prefix}/${morvinta_relative_dir}")
  if(morvinta_host STREQUAL "GEGL")
    set(hint "GEGL looks in ${dir} only when told: GEGL_PATH=${dir}:${morvinta_system_dir} "
             "(GEGL_PATH replaces GEGL's own folder, so name that one too)")
  else()
    get_filename_component(plug_ins "${dir}" DIRECTORY)
    set(hint "GIMP looks in ${plug_ins} only when told: add it to GIMP's folders for plug-ins "
             "(Edit > Preferences > Folders > Plug-ins) and start GIMP again")
  endif()
endif()

if(morvinta_host STREQUAL "GEGL")
  get_filename_component(name "${morvinta_host_file}" NAME)
  file(INSTALL DESTINATION "${dir}" TYPE MODULE FILES "${morvinta_host_file}")
else()
  # GIMP runs plug-ins/<name>/<name>.
  set(name morvinta)
  file(INSTALL DESTINATION "${dir}" TYPE PROGRAM FILES "${morvinta_host_file}" RENAME "${name}")
endif()
if(CMAKE_INSTALL_DO_STRIP AND morvinta_strip)
  execute_process(COMMAND "${morvinta_strip}" "$ENV{DESTDIR}${dir}/${name}")
endif()
if(hint)
  string(CONCAT hint ${hint})
  message(STATUS "${hint}")
endif()
