# The install-time chooser of plug-in folders (MorvintaHostFolders.cmake)
# over a table of installs: the folder each host's plug-in goes to, and the
# note the install ends with.
# Run: cmake -P cmake/tests/host_folders_test.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../MorvintaHostFolders.cmake)

# The hosts' own prefix and folder as pkg-config names them on Debian, for
# the rows whose own prefix reads "=".
set(own_FREI0R "" "")
set(own_GSTREAMER /usr /usr/lib/x86_64-linux-gnu/gstreamer-1.0)
set(own_GEGL /usr /usr/lib/x86_64-linux-gnu/gegl-0.4)
set(own_GIMP /usr /usr/lib/gimp/2.0/plug-ins/morvinta)

# host | prefix | HOME | XDG_DATA_HOME | XDG_CONFIG_HOME | override | own prefix | own folder |
#   the folder chosen | the note's export line (indented) or a part of the note
#   ("" where the host finds the plug-in by itself)
set(cases
  "FREI0R|/opt/m|/home/u||||=||/opt/m/lib/frei0r-1|    export FREI0R_PATH=/opt/m/lib/frei0r-1"
  "FREI0R|/usr/local|/home/u||||=||/usr/local/lib/frei0r-1|"
  "FREI0R|/usr|/home/u||||=||/usr/lib/frei0r-1|"
  "FREI0R|/home/u/.local|/home/u||||=||/home/u/.frei0r-1/lib|"
  "FREI0R|/home/u|/home/u/||||=||/home/u/.frei0r-1/lib|"
  # A prefix whose name only begins like the home's is not in it.
  "FREI0R|/home/user2/.local|/home/u||||=||/home/user2/.local/lib/frei0r-1|export FREI0R_PATH=/home/user2/.local/lib/frei0r-1"
  "FREI0R|/opt/m///|/home/u||||=||/opt/m/lib/frei0r-1|export FREI0R_PATH=/opt/m/lib/frei0r-1"
  "FREI0R|/|/home/u||||=||/lib/frei0r-1|    export FREI0R_PATH=/lib/frei0r-1"
  # A HOME of / (or none) is no home, or every prefix would be in it.
  "FREI0R|/opt/m|/||||=||/opt/m/lib/frei0r-1|export FREI0R_PATH=/opt/m/lib/frei0r-1"
  "FREI0R|/opt/m|||||=||/opt/m/lib/frei0r-1|export FREI0R_PATH=/opt/m/lib/frei0r-1"
  "FREI0R|/opt/m|/home/u|||/srv/frei0r/|=||/srv/frei0r|    export FREI0R_PATH=/srv/frei0r"
  "FREI0R|/opt/m|/home/u|||lib/mine|=||/opt/m/lib/mine|export FREI0R_PATH=/opt/m/lib/mine"
  "FREI0R|/home/u/.local|/home/u|||/usr/lib/frei0r-1|=||/usr/lib/frei0r-1|"
  # Paths with spaces: the export line must still work when pasted into a shell.
  "FREI0R|/opt/my apps|/home/u||||=||/opt/my apps/lib/frei0r-1|    export FREI0R_PATH='/opt/my apps/lib/frei0r-1'"
  "FREI0R|/home/a b/.local|/home/a b||||=||/home/a b/.frei0r-1/lib|"
  "GEGL|/opt/it's here|/home/u||||=||/opt/it's here/lib/x86_64-linux-gnu/gegl-0.4|    export GEGL_PATH='/opt/it'\\''s here/lib/x86_64-linux-gnu/gegl-0.4:/usr/lib/x86_64-linux-gnu/gegl-0.4'"
  "GSTREAMER|/usr|/home/u||||=||/usr/lib/x86_64-linux-gnu/gstreamer-1.0|"
  "GSTREAMER|/opt/m|/home/u||||=||/opt/m/lib/x86_64-linux-gnu/gstreamer-1.0|    export GST_PLUGIN_PATH=/opt/m/lib/x86_64-linux-gnu/gstreamer-1.0"
  "GSTREAMER|/home/u/.local|/home/u||||=||/home/u/.local/share/gstreamer-1.0/plugins|"
  "GSTREAMER|/home/u/opt|/home/u|/home/u/data|||=||/home/u/data/gstreamer-1.0/plugins|"
  # A relative XDG folder is passed over.
  "GSTREAMER|/home/u/.local|/home/u|data|||=||/home/u/.local/share/gstreamer-1.0/plugins|"
  # An own folder outside the own prefix, or none: the usual one below the prefix.
  "GSTREAMER|/opt/m|/home/u||||/usr|/gst/plugins|/opt/m/lib/gstreamer-1.0|export GST_PLUGIN_PATH=/opt/m/lib/gstreamer-1.0"
  "GSTREAMER|/opt/m|/home/u||||||/opt/m/lib/gstreamer-1.0|export GST_PLUGIN_PATH=/opt/m/lib/gstreamer-1.0"
  # The host's own prefix comes before the home that holds it.
  "GEGL|/home/u/gegl|/home/u||||/home/u/gegl|/home/u/gegl/lib/gegl-0.4|/home/u/gegl/lib/gegl-0.4|"
  "GEGL|/opt/m|/home/u||||=||/opt/m/lib/x86_64-linux-gnu/gegl-0.4|    export GEGL_PATH=/opt/m/lib/x86_64-linux-gnu/gegl-0.4:/usr/lib/x86_64-linux-gnu/gegl-0.4"
  "GEGL|/home/u/.local|/home/u|/home/u/data|||=||/home/u/data/gegl-0.4/plug-ins|"
  "GEGL|/opt/m|/home/u||||||/opt/m/lib/gegl-0.4|    export GEGL_PATH=/opt/m/lib/gegl-0.4"
  "GIMP|/usr|/home/u||||=||/usr/lib/gimp/2.0/plug-ins/morvinta|"
  "GIMP|/home/u/.local|/home/u||||=||/home/u/.config/GIMP/2.10/plug-ins/morvinta|"
  "GIMP|/home/u/.local|/home/u||/home/u/conf||=||/home/u/conf/GIMP/2.10/plug-ins/morvinta|"
  "GIMP|/opt/m|/home/u||||=||/opt/m/lib/gimp/2.0/plug-ins/morvinta|GIMP looks in /opt/m/lib/gimp/2.0/plug-ins only when told: add it to GIMP's folders for plug-ins (Edit > Preferences > Folders > Plug-ins) and start GIMP again"
  "GIMP|/opt/m|/home/u|||/srv/gimp/plug-ins/morvinta|=||/srv/gimp/plug-ins/morvinta|GIMP looks in /srv/gimp/plug-ins only when told")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(LENGTH fields count)
  if(NOT count EQUAL 10)
    message(FATAL_ERROR "a case of ${count} fields, not 10: ${case}")
  endif()
  list(GET fields 0 host)
  list(GET fields 1 CMAKE_INSTALL_PREFIX)
  list(GET fields 2 home)
  list(GET fields 3 data)
  list(GET fields 4 config)
  list(GET fields 5 override)
  list(GET fields 6 own_prefix)
  list(GET fields 7 own_folder)
  list(GET fields 8 expected_folder)
  list(GET fields 9 expected_note)
  if(own_prefix STREQUAL "=")
    list(GET own_${host} 0 own_prefix)
    list(GET own_${host} 1 own_folder)
  endif()
  set(ENV{HOME} "${home}")
  set(ENV{XDG_DATA_HOME} "${data}")
  set(ENV{XDG_CONFIG_HOME} "${config}")
  morvinta_host_folder(${host} "${override}" "${own_prefix}" "${own_folder}" plug-in folder note)
  if(NOT folder STREQUAL expected_folder)
    list(APPEND failures "${case}\n    chose ${folder}")
  endif()
  if(expected_note STREQUAL "")
    if(NOT note STREQUAL "")
      list(APPEND failures "${case}\n    notes what needs none: ${note}")
    endif()
  else()
    # An indented line (the export) is a whole line of the note; any other,
    # a part of one.
    string(REPLACE "\n" ";" lines "${note}")
    if(expected_note MATCHES "^ ")
      set(holds FALSE)
      if(expected_note IN_LIST lines)
        set(holds TRUE)
      endif()
    else()
      string(FIND "${note}" "${expected_note}" at)
      set(holds FALSE)
      if(at GREATER_EQUAL 0)
        set(holds TRUE)
      endif()
    endif()
    if(NOT holds)
      list(APPEND failures "${case}\n    notes instead: ${note}")
    endif()
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "the plug-in folders chosen differ from the table:\n${text}")
endif()
