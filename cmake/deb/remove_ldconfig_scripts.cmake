# Run by cpack (CPACK_POST_BUILD_SCRIPTS) on the packages it has built,
# before it copies them out: takes out the postinst and postrm that CMake's
# DEB generator writes into every package with a shared object under /usr/lib,
# which do nothing but call ldconfig. Debian calls ldconfig through a trigger
# instead (the library package's triggers file), and no other package of ours has a
# library in the linker's path; a script of our own would do nothing, which
# lintian flags as well. A script that does anything else is left alone.
# Given: CPACK_PACKAGE_FILES (cpack's).
find_program(dpkg_deb dpkg-deb)
if(NOT dpkg_deb)
  message(FATAL_ERROR "Building the Debian packages needs dpkg-deb: apt-get install dpkg-dev")
endif()

# ldconfig_only(<script> <result>): whether the script, past its blank lines
# and comments, is CMake's: set -e, and ldconfig inside one if on $1.
function(ldconfig_only script result)
  file(STRINGS "${script}" lines)
  set(commands "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(APPEND commands "${line}|")
  endforeach()
  if(commands MATCHES "^set -e\\|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then\\|ldconfig\\|fi\\|$")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${dpkg_deb} --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  set(removed "")
  foreach(script IN ITEMS postinst postrm)
    if(EXISTS "${tree}/DEBIAN/${script}")
      ldconfig_only("${tree}/DEBIAN/${script}" generated)
      if(generated)
        file(REMOVE "${tree}/DEBIAN/${script}")
        list(APPEND removed ${script})
      endif()
    endif()
  endforeach()
  if(removed)
    execute_process(COMMAND ${dpkg_deb} --root-owner-group --build "${tree}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    list(JOIN removed " and " what)
    message(STATUS "${name}: took out CMake's ldconfig-only ${what}")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
