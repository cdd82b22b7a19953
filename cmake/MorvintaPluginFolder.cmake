# Run by `cmake --install`, not when configuring: where a plug-in goes depends
# on the prefix given then (--prefix), and on whose home that prefix is in.
#
#   a prefix in $HOME (~/.local, ~/opt/x): the folders each host reads for
#     its user: ~/.frei0r-1/lib and ~/.local/share/gstreamer-1.0/plugins,
#     whatever the prefix below $HOME, since no host looks under it;
#   any other prefix: under the prefix, lib/frei0r-1 and GStreamer's own
#     folder taken to the prefix (lib/<multiarch>/gstreamer-1.0), which is
#     GStreamer's own folder for its own prefix (/usr). Where a host does not
#     look (GStreamer outside /usr, frei0r outside /usr and /usr/local), the
#     report at the end names the variable to set.
#
cmake_policy(VERSION 3.25)

# A folder given when configuring (MORVINTA_FREI0R_DIR, MORVINTA_GSTREAMER_DIR)
# is used as it is, under the prefix when relative.

# morvinta_plugin_folder(<FREI0R|GSTREAMER> <override> <gst-pluginsdir> <gst-prefix> <result>)
function(morvinta_plugin_folder host override gst_plugins gst_prefix result)
  set(prefix "${CMAKE_INSTALL_PREFIX}")
  string(REGEX REPLACE "/+$" "" prefix "${prefix}")
  set(home "$ENV{HOME}")
  string(REGEX REPLACE "/+$" "" home "${home}")
  string(FIND "${prefix}/" "${home}/" at)
  set(morvinta_in_home FALSE)
  if(home AND at EQUAL 0)
    set(morvinta_in_home TRUE)
  endif()
  if(override)
    if(IS_ABSOLUTE "${override}")
      set(folder "${override}")
    else()
      set(folder "${prefix}/${override}")
    endif()
  elseif(home AND morvinta_in_home)
    if(host STREQUAL "FREI0R")
      set(folder "${home}/.frei0r-1/lib")
    else()
      set(folder "${home}/.local/share/gstreamer-1.0/plugins")
    endif()
  elseif(host STREQUAL "FREI0R")
    set(folder "${prefix}/lib/frei0r-1")
  else()
    # GStreamer's folder as it lies under GStreamer's own prefix.
    set(below "lib/gstreamer-1.0")
    if(gst_plugins AND gst_prefix)
      file(RELATIVE_PATH relative "${gst_prefix}" "${gst_plugins}")
      if(NOT relative MATCHES "^\\.\\.")
        set(below "${relative}")
      endif()
    endif()
    set(folder "${prefix}/${below}")
  endif()
  set(${result} "${folder}" PARENT_SCOPE)
endfunction()

# morvinta_install_plugin_file(<FREI0R|GSTREAMER> <file> <override> <gst-pluginsdir> <gst-prefix> <strip>)
# Installs the plug-in and notes for the report whether its host will find it.
function(morvinta_install_plugin_file host file override gst_plugins gst_prefix strip)
  morvinta_plugin_folder(${host} "${override}" "${gst_plugins}" "${gst_prefix}" folder)
  file(INSTALL DESTINATION "${folder}" TYPE MODULE FILES "${file}")
  # Into the install's manifest, which the uninstall reads.
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  get_filename_component(name "${file}" NAME)
  if(CMAKE_INSTALL_DO_STRIP AND strip)
    execute_process(COMMAND "${strip}" "$ENV{DESTDIR}${folder}/${name}")
  endif()

  set(home "$ENV{HOME}")
  string(REGEX REPLACE "/+$" "" home "${home}")
  if(host STREQUAL "FREI0R")
    # What frei0r hosts search when FREI0R_PATH is not set.
    set(searched "${home}/.frei0r-1/lib" "/usr/local/lib/frei0r-1" "/usr/lib/frei0r-1")
    set(variable FREI0R_PATH)
    set(what "frei0r hosts (ffmpeg, melt)")
  else()
    set(searched "${home}/.local/share/gstreamer-1.0/plugins" "${gst_plugins}")
    set(variable GST_PLUGIN_PATH)
    set(what "GStreamer (gst-launch-1.0, gst-inspect-1.0)")
  endif()
  string(REGEX REPLACE "/+$" "" plain "${folder}")
  if(NOT plain IN_LIST searched)
    set_property(GLOBAL APPEND PROPERTY MORVINTA_INSTALL_NOTES
      "${what} do not look in ${plain}. Before using ${name} from there:\n    export ${variable}=${plain}")
  endif()
endfunction()

# The report at the end of an install: each plug-in its host will not find
# by itself, and the variable that points the host at it.
function(morvinta_install_report)
  get_property(notes GLOBAL PROPERTY MORVINTA_INSTALL_NOTES)
  if(notes)
    string(REPLACE ";" "\n" text "${notes}")
    message(NOTICE "\nmorvinta: installed where not every host looks:\n${text}\n"
                   "(a line in ~/.profile keeps it set. `cmake --build <build> --target uninstall` "
                   "removes what was installed.)")
  endif()
endfunction()
