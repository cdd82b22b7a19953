# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) once it has installed every
# package's files into its staging folder: strips each binary as Debian
# strips its own packages, so that none keeps the compiler's .comment or a
# .note section, and gives shared objects the mode Debian wants:
#   shared objects   --remove-section=.comment --remove-section=.note --strip-unneeded, mode 0644
#   executables      --remove-section=.comment --remove-section=.note (every symbol goes)
#   static libraries --strip-debug and the same sections, deterministically
# The symbols a shared object exports and a static library's symbols stay.
# Given: CPACK_TEMPORARY_DIRECTORY (cpack's), CPACK_MORVINTA_STRIP (the
# build's strip).
if(NOT CPACK_MORVINTA_STRIP)
  message(FATAL_ERROR "The build found no strip program (CMAKE_STRIP): install binutils and configure again")
endif()
find_program(file_program file)
if(NOT file_program)
  message(FATAL_ERROR "Stripping the package's binaries needs the file program: apt-get install file")
endif()

set(sections --remove-section=.comment --remove-section=.note)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(stripped 0)
foreach(path IN LISTS staged)
  if(IS_SYMLINK "${path}")
    continue()
  endif()
  file(READ "${path}" magic LIMIT 8 HEX)
  if(magic MATCHES "^7f454c46")  # ELF
    execute_process(COMMAND ${file_program} -b "${path}" OUTPUT_VARIABLE kind COMMAND_ERROR_IS_FATAL ANY)
    if(kind MATCHES "shared object")
      set(options ${sections} --strip-unneeded)
      file(CHMOD "${path}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    elseif(kind MATCHES "executable")
      set(options ${sections})
    else()
      continue()  # an object file or a core: nothing Debian strips
    endif()
  elseif(magic STREQUAL "213c617263683e0a" AND path MATCHES "\\.a$")  # "!<arch>\n"
    set(options --strip-debug ${sections} --enable-deterministic-archives)
  else()
    continue()
  endif()
  execute_process(COMMAND ${CPACK_MORVINTA_STRIP} ${options} "${path}" RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not strip ${path}: ${error}")
  endif()
  math(EXPR stripped "${stripped} + 1")
endforeach()
message(STATUS "Stripped ${stripped} binaries as Debian strips its packages")
