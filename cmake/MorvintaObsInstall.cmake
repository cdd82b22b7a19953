# Where the OBS Studio module goes, chosen at `cmake --install` time from the
# prefix then given. OBS loads a module from a folder of its own name, the
# file's name being the folder's:
#   a prefix that is $HOME or below it: the user's plug-ins,
#     $XDG_CONFIG_HOME/obs-studio/plugins/morvinta/bin/64bit/morvinta.so (else
#     ~/.config) with its data in .../plugins/morvinta/data/;
#   OBS's own prefix (/usr, and so the Debian package): lib/<multiarch>/obs-plugins/morvinta.so
#     with its data in share/obs/obs-plugins/morvinta/;
#   any other prefix: the same folders under it, with a note, since OBS does
#     not look there.
cmake_policy(VERSION 3.25)

function(morvinta_obs_install module data obs_prefix multiarch strip)
  string(REGEX REPLACE "(.)/+$" "\\1" prefix "${CMAKE_INSTALL_PREFIX}")
  string(REGEX REPLACE "/+$" "" home "$ENV{HOME}")
  set(in_home FALSE)
  if(home)
    string(FIND "${prefix}/" "${home}/" home_at)
    if(home_at EQUAL 0)
      set(in_home TRUE)
    endif()
  endif()
  set(libdir lib)
  if(multiarch)
    set(libdir lib/${multiarch})
  endif()
  set(note "")
  if(in_home)
    set(config "$ENV{XDG_CONFIG_HOME}")
    if(NOT IS_ABSOLUTE "${config}")
      set(config "${home}/.config")
    endif()
    string(REGEX REPLACE "/+$" "" config "${config}")
    set(top "${config}/obs-studio/plugins/morvinta")
    set(bin "${top}/bin/64bit")
    set(share "${top}/data")
  else()
    set(bin "${prefix}/${libdir}/obs-plugins")
    set(share "${prefix}/share/obs/obs-plugins/morvinta")
    if(NOT prefix STREQUAL obs_prefix)
      set(note "OBS Studio does not look in ${bin}: install with a prefix in your home (--prefix ~/.local puts the "
               "module into ~/.config/obs-studio/plugins/morvinta), or under OBS's own prefix ${obs_prefix}")
      string(CONCAT note ${note})
    endif()
  endif()
  if(COMMAND morvinta_record_folder)
    morvinta_record_folder("${bin}")
    morvinta_record_folder("${share}")
  endif()
  file(INSTALL DESTINATION "${bin}" TYPE MODULE FILES "${module}")
  file(INSTALL DESTINATION "${share}" TYPE FILE FILES "${data}/locale")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  if(CMAKE_INSTALL_DO_STRIP AND strip)
    get_filename_component(name "${module}" NAME)
    execute_process(COMMAND "${strip}" "$ENV{DESTDIR}${bin}/${name}")
  endif()
  if(note)
    set_property(GLOBAL APPEND PROPERTY MORVINTA_INSTALL_NOTES "${note}")
  endif()
endfunction()
