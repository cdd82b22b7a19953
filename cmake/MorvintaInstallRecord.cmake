# The record of what the installs from one build tree put in place, which the
# uninstall (MorvintaUninstall.cmake) reads. CMake's own manifest holds only
# the last install, without its DESTDIR, and nothing of the folders it made;
# this record keeps every install: each file where it really went (DESTDIR
# and all, as an absolute path) with its SHA-256 (a link with its target),
# and each folder that was not there before the install.
#
# <build>/install_record.txt, a line an entry, fields split by tabs:
#   file   <sha256>  <DESTDIR as given>  <path>
#   link   <target>  <DESTDIR as given>  <path>
#   folder -         <DESTDIR as given>  <path>
#
# Run by `cmake --install` (the install rules MorvintaInstall.cmake declares):
#   morvinta_record_begin(<build>)  before any file is installed
#   morvinta_record_folder(<folder>)  before installing into a folder chosen at
#                                     install time (a plug-in's)
#   morvinta_record_end(<build>)    after every file is installed
cmake_policy(VERSION 3.25)

# The path as the install writes it: DESTDIR before an absolute path, and
# relative to the folder the install runs in.
function(morvinta_record_real_path path out)
  if(IS_ABSOLUTE "${path}")
    set(path "$ENV{DESTDIR}${path}")
  endif()
  cmake_path(ABSOLUTE_PATH path NORMALIZE)
  string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Notes the highest folder of <folder>'s missing ones: it, and everything
# below it, is made by this install.
function(morvinta_record_folder folder)
  morvinta_record_real_path("${folder}" folder)
  set(missing "")
  while(NOT EXISTS "${folder}" AND NOT IS_SYMLINK "${folder}")
    set(missing "${folder}")
    cmake_path(GET folder PARENT_PATH parent)
    if(parent STREQUAL folder)
      break()
    endif()
    set(folder "${parent}")
  endwhile()
  if(missing)
    set_property(GLOBAL APPEND PROPERTY MORVINTA_RECORD_NEW_FOLDERS "${missing}")
  endif()
endfunction()

# Every folder the install rules of <script> and the scripts it includes
# install into, as they read once the prefix is known.
function(morvinta_record_script_folders script out)
  set(folders "")
  file(STRINGS "${script}" lines REGEX "^ *(file\\(INSTALL DESTINATION|include\\(\".*/cmake_install\\.cmake\"\\))")
  foreach(line IN LISTS lines)
    if(line MATCHES "include\\(\"(.*/cmake_install\\.cmake)\"\\)")
      if(EXISTS "${CMAKE_MATCH_1}")
        morvinta_record_script_folders("${CMAKE_MATCH_1}" below)
        list(APPEND folders ${below})
      endif()
    elseif(line MATCHES "DESTINATION \"([^\"]*)\"")
      string(CONFIGURE "${CMAKE_MATCH_1}" folder)
      list(APPEND folders "${folder}")
    endif()
  endforeach()
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

function(morvinta_record_begin build)
  set_property(GLOBAL PROPERTY MORVINTA_RECORD_NEW_FOLDERS "")
  morvinta_record_script_folders("${build}/cmake_install.cmake" folders)
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    morvinta_record_folder("${folder}")
  endforeach()
endfunction()

# Appends this install's files, and the folders above them that it made, to
# the record. `files` is the install's manifest (CMAKE_INSTALL_MANIFEST_FILES).
function(morvinta_record_end build files)
  get_property(new_folders GLOBAL PROPERTY MORVINTA_RECORD_NEW_FOLDERS)
  list(REMOVE_DUPLICATES new_folders)
  set(destdir "$ENV{DESTDIR}")
  set(lines "")
  set(made "")
  foreach(installed IN LISTS files)
    morvinta_record_real_path("${installed}" path)
    cmake_path(GET path PARENT_PATH folder)
    if(IS_SYMLINK "${path}")
      file(READ_SYMLINK "${path}" target)
      string(APPEND lines "link\t${target}\t${destdir}\t${path}\n")
    elseif(IS_DIRECTORY "${path}")
      set(folder "${path}")  # a folder of its own: checked with those above it
    elseif(EXISTS "${path}")
      file(SHA256 "${path}" sum)
      string(APPEND lines "file\t${sum}\t${destdir}\t${path}\n")
    else()
      continue()
    endif()
    # The folders above it that lie in a folder the install made.
    while(NOT folder IN_LIST made)
      set(inside FALSE)
      foreach(new IN LISTS new_folders)
        string(FIND "${folder}/" "${new}/" at)
        if(at EQUAL 0)
          set(inside TRUE)
          break()
        endif()
      endforeach()
      if(NOT inside)
        break()
      endif()
      list(APPEND made "${folder}")
      string(APPEND lines "folder\t-\t${destdir}\t${folder}\n")
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
  endforeach()
  set(record "${build}/install_record.txt")
  # Checked first, since a failed write would end the install with CMake's
  # own error after every file is in place.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E touch "${record}" RESULT_VARIABLE unwritable
                  OUTPUT_QUIET ERROR_QUIET)
  if(unwritable)
    message(WARNING "morvinta: cannot note this install in ${record}, so the uninstall target will not "
                    "remove it; CMake lists its files in ${build}/install_manifest*.txt")
    return()
  endif()
  file(APPEND "${record}" "${lines}")
endfunction()
