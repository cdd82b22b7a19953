# Where each host's plug-in goes, and what to tell the user when the host
# will not look there by itself: one table, a row a host, and the chooser
# that reads it. Read when configuring (MorvintaInstall.cmake takes the
# component, the cache variable and the pkg-config folder from a row) and
# again by `cmake --install` and cpack, since the folder depends on the
# prefix given then (--prefix) and on whose home that prefix is in:
#
#   the folder named by the row's cache variable, when set (relative: under
#     the prefix);
#   the host's own prefix, as pkg-config names it (/usr, and so the Debian
#     packages): the host's own folder;
#   a prefix that is $HOME or below it (~/.local, ~/opt/x): the folder the
#     host reads for its user, whatever the prefix below $HOME, since no
#     host looks under it;
#   any other prefix: under it, the host's own folder as it lies under the
#     host's own prefix (lib/<multiarch>/gstreamer-1.0, say).
#
# A folder the host does not search ends the install with a note (see
# morvinta_install_report) of the variable to export, or of what to do.
cmake_policy(VERSION 3.25)

# The rows. Keys:
#   COMPONENT  the install component
#   OVERRIDE   the cache variable that names a folder of one's own; DOC its text
#   PKG        pkg-config module and variable that name the host's own folder
#              (with PKG_BELOW under it), under the module's own prefix
#   BELOW      the folder under a prefix where pkg-config names none, or names
#              one outside the host's prefix
#   HOME       the folder under a home prefix: <home> is $HOME, <data>
#              $XDG_DATA_HOME (else ~/.local/share), <config> $XDG_CONFIG_HOME
#              (else ~/.config), as GLib's hosts read them
#   SEARCHED   the folders the host searches besides its own and the user's
#   AS         the plug-in installed as a program of this name (else: a module
#              under its own name)
#   WHO        the host, as the note names it
#   EXPORT     the variable that points the host at a folder; VALUE what it
#              is set to (<folder> and <system>, the host's own folder,
#              joined by ':'), WHY a word on that value
#   TELL       for a host without such a variable: what to do (<parent> is the
#              folder above the plug-in's)
set(morvinta_hosts FREI0R GSTREAMER GEGL GIMP)
set(morvinta_host_FREI0R
  COMPONENT frei0r
  OVERRIDE MORVINTA_FREI0R_DIR
  DOC "Folder of the frei0r plug-in; empty: lib/frei0r-1 under the prefix, ~/.frei0r-1/lib for a prefix in $HOME"
  BELOW lib/frei0r-1
  HOME <home>/.frei0r-1/lib
  SEARCHED /usr/local/lib/frei0r-1 /usr/lib/frei0r-1
  WHO "frei0r hosts (ffmpeg, melt)"
  EXPORT FREI0R_PATH VALUE <folder>)
set(morvinta_host_GSTREAMER
  COMPONENT gstreamer
  OVERRIDE MORVINTA_GSTREAMER_DIR
  DOC "Folder of the GStreamer plug-in; empty: GStreamer's folder under the prefix, ~/.local/share/gstreamer-1.0/plugins for a prefix in $HOME"
  PKG gstreamer-1.0 pluginsdir
  BELOW lib/gstreamer-1.0
  HOME <data>/gstreamer-1.0/plugins
  WHO "GStreamer (gst-launch-1.0, gst-inspect-1.0)"
  EXPORT GST_PLUGIN_PATH VALUE <folder>)
set(morvinta_host_GEGL
  COMPONENT gegl
  OVERRIDE MORVINTA_GEGL_DIR
  DOC "Folder of the GEGL operation (empty: chosen from the prefix at install time)"
  PKG gegl-0.4 pluginsdir
  BELOW lib/gegl-0.4
  HOME <data>/gegl-0.4/plug-ins
  WHO "GEGL (the gegl command, GIMP)"
  EXPORT GEGL_PATH VALUE <folder> <system>
  WHY "GEGL_PATH replaces GEGL's own folder, so this names that one too")
set(morvinta_host_GIMP
  COMPONENT gimp
  OVERRIDE MORVINTA_GIMP_DIR
  DOC "Folder of the GIMP plug-in's own folder (empty: chosen from the prefix at install time)"
  PKG gimp-2.0 gimplibdir PKG_BELOW plug-ins/morvinta
  BELOW lib/gimp/2.0/plug-ins/morvinta
  HOME <config>/GIMP/2.10/plug-ins/morvinta
  AS morvinta
  WHO GIMP
  TELL "GIMP looks in <parent> only when told: add it to GIMP's folders for plug-ins (Edit > Preferences > Folders > Plug-ins) and start GIMP again")

# morvinta_host_row(<host>): the row's keys as row_<KEY> in the caller.
macro(morvinta_host_row host)
  if(NOT DEFINED morvinta_host_${host})
    message(FATAL_ERROR "morvinta: no host '${host}' in cmake/MorvintaHostFolders.cmake (one of: ${morvinta_hosts})")
  endif()
  cmake_parse_arguments(row "" "COMPONENT;OVERRIDE;DOC;PKG_BELOW;BELOW;HOME;AS;WHO;EXPORT;WHY;TELL"
                        "PKG;SEARCHED;VALUE" ${morvinta_host_${host}})
endmacro()

# A path without the slashes at its end; the root itself becomes empty, so
# that "${path}/x" never holds two slashes.
function(morvinta_without_end_slashes path result)
  string(REGEX REPLACE "/+$" "" path "${path}")
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

# An XDG folder from the environment, or the fallback when unset: a relative
# one is ignored, as the XDG rules ask.
function(morvinta_xdg_folder variable fallback result)
  set(folder "$ENV{${variable}}")
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${fallback}")
  endif()
  morvinta_without_end_slashes("${folder}" folder)
  set(${result} "${folder}" PARENT_SCOPE)
endfunction()

# morvinta_host_folder(<host> <override> <system-prefix> <system-folder> <name> <folder-var> <note-var>)
# The folder for this install (CMAKE_INSTALL_PREFIX and the environment as
# they are now), and the note for the report when the host does not search
# it (empty when it does). <name> is the file as installed.
function(morvinta_host_folder host override system_prefix system_folder name folder_var note_var)
  morvinta_host_row(${host})
  morvinta_without_end_slashes("${CMAKE_INSTALL_PREFIX}" prefix)
  morvinta_without_end_slashes("${system_prefix}" system_prefix)
  morvinta_without_end_slashes("${system_folder}" system_folder)
  # A HOME of / (or none) is no home: every prefix would be in it.
  morvinta_without_end_slashes("$ENV{HOME}" home)
  set(user_folder "")
  if(home)
    morvinta_xdg_folder(XDG_DATA_HOME "${home}/.local/share" data)
    morvinta_xdg_folder(XDG_CONFIG_HOME "${home}/.config" config)
    string(REPLACE "<home>" "${home}" user_folder "${row_HOME}")
    string(REPLACE "<data>" "${data}" user_folder "${user_folder}")
    string(REPLACE "<config>" "${config}" user_folder "${user_folder}")
    string(FIND "${prefix}/" "${home}/" home_at)
  endif()

  if(override)
    if(IS_ABSOLUTE "${override}")
      set(folder "${override}")
    else()
      set(folder "${prefix}/${override}")
    endif()
  elseif(system_folder AND prefix STREQUAL system_prefix)
    set(folder "${system_folder}")
  elseif(home AND home_at EQUAL 0)
    set(folder "${user_folder}")
  else()
    # The host's own folder as it lies under the host's own prefix.
    set(below "${row_BELOW}")
    if(system_folder AND system_prefix)
      file(RELATIVE_PATH relative "${system_prefix}" "${system_folder}")
      if(relative AND NOT relative MATCHES "^\\.\\.")
        set(below "${relative}")
      endif()
    endif()
    set(folder "${prefix}/${below}")
  endif()
  string(REGEX REPLACE "(.)/+$" "\\1" folder "${folder}")

  set(note "")
  set(searched ${row_SEARCHED} ${system_folder} ${user_folder})
  if(NOT folder IN_LIST searched)
    get_filename_component(parent "${folder}" DIRECTORY)
    if(row_EXPORT)
      string(REPLACE "<folder>" "${folder}" value "${row_VALUE}")
      string(REPLACE "<system>" "${system_folder}" value "${value}")
      list(FILTER value EXCLUDE REGEX "^$")
      list(JOIN value ":" value)
      # The line is pasted into a shell: a folder with a space or a quote
      # in it goes in single quotes, or the shell splits it.
      if(value MATCHES "[^A-Za-z0-9_./:+@%,=-]")
        string(REPLACE "'" "'\\''" value "${value}")
        set(value "'${value}'")
      endif()
      set(why "")
      if(row_WHY)
        set(why " (${row_WHY})")
      endif()
      set(note "${row_WHO} do not look in ${folder}. Before using ${name} from there${why}:\n"
               "    export ${row_EXPORT}=${value}")
    else()
      string(REPLACE "<parent>" "${parent}" note "${row_TELL}")
    endif()
    string(CONCAT note ${note})
  endif()
  set(${folder_var} "${folder}" PARENT_SCOPE)
  set(${note_var} "${note}" PARENT_SCOPE)
endfunction()

# morvinta_install_host_file(<host> <file> <override> <system-prefix> <system-folder> <strip>)
# Installs the plug-in into its folder and keeps the note for the report.
function(morvinta_install_host_file host file override system_prefix system_folder strip)
  morvinta_host_row(${host})
  if(row_AS)
    set(name "${row_AS}")
  else()
    get_filename_component(name "${file}" NAME)
  endif()
  morvinta_host_folder(${host} "${override}" "${system_prefix}" "${system_folder}" "${name}" folder note)
  # A folder chosen now, outside the prefix perhaps: the uninstall takes
  # away what of it this install makes.
  if(COMMAND morvinta_record_folder)
    morvinta_record_folder("${folder}")
  endif()
  if(row_AS)
    # A plug-in that its host runs, by a name of its own (GIMP runs
    # plug-ins/<name>/<name>).
    file(INSTALL DESTINATION "${folder}" TYPE PROGRAM FILES "${file}" RENAME "${name}")
  else()
    file(INSTALL DESTINATION "${folder}" TYPE MODULE FILES "${file}")
  endif()
  # Into the install's manifest, which the uninstall reads.
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  if(CMAKE_INSTALL_DO_STRIP AND strip)
    execute_process(COMMAND "${strip}" "$ENV{DESTDIR}${folder}/${name}")
  endif()
  if(note)
    set_property(GLOBAL APPEND PROPERTY MORVINTA_INSTALL_NOTES "${note}")
    if(row_EXPORT)
      set_property(GLOBAL PROPERTY MORVINTA_INSTALL_EXPORTS TRUE)
    endif()
  endif()
endfunction()

# The report at the end of an install: each plug-in its host will not find
# by itself, and how to point the host at it.
function(morvinta_install_report)
  get_property(notes GLOBAL PROPERTY MORVINTA_INSTALL_NOTES)
  if(NOT notes)
    return()
  endif()
  get_property(exports GLOBAL PROPERTY MORVINTA_INSTALL_EXPORTS)
  set(keep "")
  if(exports)
    set(keep "a line in ~/.profile keeps it set. ")
  endif()
  list(JOIN notes "\n" text)
  message(NOTICE "\nmorvinta: installed where not every host looks:\n${text}\n"
                 "(${keep}`cmake --build <build> --target uninstall` removes what was installed.)")
endfunction()
