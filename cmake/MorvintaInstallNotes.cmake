# The notes at an install's end (MorvintaHostFolders.cmake's
# morvinta_install_report shows them) on what the install put where a
# program will not find it by itself. A staged install (DESTDIR) gets none:
# where it lands is set up there (the Debian packages run ldconfig by their
# trigger and put Shotcut's folder where Shotcut reads it).
#
# The C library: the loader finds a new library in a folder of its own
# (/usr/local/lib) only once its cache is renewed, so an install as root
# there runs ldconfig, and one without root says to; for any other folder
# (a home's ~/.local/lib, /opt/...) the note gives the LD_LIBRARY_PATH to
# set, and the PKG_CONFIG_PATH where pkg-config does not look for
# morvinta.pc.
#
# Shotcut's panel: Shotcut reads filters only from the folder beside its
# executable, and has none in a home, so an install anywhere else says how to
# link the panel's folder into Shotcut's.
cmake_policy(VERSION 3.25)

# A value as a line pasted into a shell takes it: in single quotes where it
# holds a space, a quote or another character the shell reads.
function(morvinta_shell_word value out)
  if(value MATCHES "[^A-Za-z0-9_./:+@%,=-]")
    string(REPLACE "'" "'\\''" value "${value}")
    set(value "'${value}'")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Whether <folder> is one of <folders>, each compared where it really lies
# (/lib is /usr/lib on a merged system).
function(morvinta_folder_among folder folders out)
  set(found FALSE)
  if(IS_DIRECTORY "${folder}")
    file(REAL_PATH "${folder}" real)
    foreach(other IN LISTS folders)
      if(IS_ABSOLUTE "${other}" AND IS_DIRECTORY "${other}")
        file(REAL_PATH "${other}" other_real)
        if(other_real STREQUAL real)
          set(found TRUE)
          break()
        endif()
      endif()
    endforeach()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# morvinta_note(<exports> <text>...): a note for the report; <exports> TRUE
# where it gives a variable to export.
function(morvinta_note exports)
  string(CONCAT text ${ARGN})
  set_property(GLOBAL APPEND PROPERTY MORVINTA_INSTALL_NOTES "${text}")
  if(exports)
    set_property(GLOBAL PROPERTY MORVINTA_INSTALL_EXPORTS TRUE)
  endif()
endfunction()

# The folders the loader searches through its cache, as ldconfig lists them.
function(morvinta_loader_folders ldconfig out)
  set(folders "")
  if(ldconfig)
    execute_process(COMMAND "${ldconfig}" -v -N -X OUTPUT_VARIABLE listing ERROR_QUIET)
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^(/[^:\t]*):")
        list(APPEND folders "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# morvinta_library_report(<files>): <files> is the install's manifest.
function(morvinta_library_report files)
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
  endif()
  set(library "")
  set(pc "")
  foreach(file IN LISTS files)
    if(file MATCHES "/libmorvinta\\.so\\.[0-9]+$")
      set(library "${file}")
    elseif(file MATCHES "/pkgconfig/morvinta\\.pc$")
      set(pc "${file}")
    endif()
  endforeach()

  if(library)
    get_filename_component(libdir "${library}" DIRECTORY)
    get_filename_component(soname "${library}" NAME)
    set(ldconfig "")
    foreach(candidate /sbin/ldconfig /usr/sbin/ldconfig)
      if(EXISTS "${candidate}")
        set(ldconfig "${candidate}")
        break()
      endif()
    endforeach()
    morvinta_loader_folders("${ldconfig}" loader_folders)
    morvinta_folder_among("${libdir}" "${loader_folders}" cached)
    string(REPLACE ":" ";" given "$ENV{LD_LIBRARY_PATH}")
    morvinta_folder_among("${libdir}" "${given}" set_already)
    if(cached)
      execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      set(failed 1)
      if(uid STREQUAL "0")
        execute_process(COMMAND "${ldconfig}" RESULT_VARIABLE failed)
      endif()
      if(failed EQUAL 0)
        message(STATUS "Ran ldconfig: programs find ${soname} in ${libdir}")
      else()
        morvinta_note(FALSE "Programs find ${soname} in ${libdir} once the loader's cache is renewed, as root:\n"
                      "    sudo ldconfig")
      endif()
    elseif(NOT set_already)
      morvinta_shell_word("${libdir}" word)
      morvinta_note(TRUE "Programs do not look in ${libdir} for ${soname}. Before running one built against it "
                    "(or build it with -Wl,-rpath,${libdir}):\n"
                    "    export LD_LIBRARY_PATH=${word}\${LD_LIBRARY_PATH:+:\$LD_LIBRARY_PATH}")
    endif()
  endif()

  if(pc)
    get_filename_component(pcdir "${pc}" DIRECTORY)
    execute_process(COMMAND pkg-config --variable pc_path pkg-config OUTPUT_VARIABLE pc_path
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE ":" ";" searched "${pc_path}:$ENV{PKG_CONFIG_PATH}")
    morvinta_folder_among("${pcdir}" "${searched}" found)
    if(NOT found)
      morvinta_shell_word("${pcdir}" word)
      morvinta_note(TRUE "pkg-config does not look in ${pcdir} for morvinta.pc. Before building against libmorvinta "
                    "with it:\n    export PKG_CONFIG_PATH=${word}\${PKG_CONFIG_PATH:+:\$PKG_CONFIG_PATH}")
    endif()
  endif()
endfunction()

# morvinta_shotcut_report(<files>): <files> is the install's manifest.
function(morvinta_shotcut_report files)
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
  endif()
  set(panel "")
  foreach(file IN LISTS files)
    if(file MATCHES "^(.*)/meta_frei0r\\.qml$")
      get_filename_component(name "${CMAKE_MATCH_1}" NAME)
      if(name STREQUAL "morvinta")
        set(panel "${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
  if(NOT panel)
    return()
  endif()
  # The Shotcut on the PATH reads <its folder>/../share/shotcut/qml/filters;
  # without one, Debian's folder.
  set(filters /usr/share/shotcut/qml/filters)
  set(whose "Debian's Shotcut")
  find_program(morvinta_shotcut shotcut NO_CACHE)
  if(morvinta_shotcut)
    file(REAL_PATH "${morvinta_shotcut}" executable)
    get_filename_component(bin "${executable}" DIRECTORY)
    get_filename_component(filters "${bin}/../share/shotcut/qml/filters" ABSOLUTE)
    set(whose "Shotcut (${executable})")
  endif()
  get_filename_component(parent "${panel}" DIRECTORY)
  morvinta_folder_among("${parent}" "${filters}" read)
  if(read)
    return()
  endif()
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(sudo "sudo ")
  if(uid STREQUAL "0")
    set(sudo "")
  endif()
  morvinta_shell_word("${panel}" from)
  morvinta_shell_word("${filters}/" to)
  morvinta_note(FALSE "${whose} reads filters only from ${filters}, not from ${parent}. For its panel of "
                "Smooth Jagged Edges (Morvinta), link the folder there, then start Shotcut again:\n"
                "    ${sudo}ln -s ${from} ${to}")
endfunction()
