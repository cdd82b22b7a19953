cmake_policy(VERSION 3.25)

# Removes what `cmake --install` put in place from one build tree, as its
# manifests list it: install_manifest.txt, and install_manifest_<component>.txt
# for installs of one component, under DESTDIR when it is set, as for the
# install. A file already gone is passed over; the manifests go too, so that
# a second run says there is nothing to remove.
# Usage: cmake -DMORVINTA_BUILD_DIR=<build> -P MorvintaUninstall.cmake
if(NOT MORVINTA_BUILD_DIR)
  message(FATAL_ERROR "give the build tree: cmake -DMORVINTA_BUILD_DIR=<build> -P MorvintaUninstall.cmake")
endif()
file(GLOB manifests "${MORVINTA_BUILD_DIR}/install_manifest.txt" "${MORVINTA_BUILD_DIR}/install_manifest_*.txt")
if(NOT manifests)
  message(STATUS "Nothing to remove: no install from ${MORVINTA_BUILD_DIR} is recorded")
  return()
endif()
set(failed "")
foreach(manifest IN LISTS manifests)
  file(STRINGS "${manifest}" files)
  foreach(installed IN LISTS files)
    set(file "$ENV{DESTDIR}${installed}")
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
      message(STATUS "Removing: ${file}")
      file(REMOVE "${file}")
      if(EXISTS "${file}")
        list(APPEND failed "${file}")
      endif()
    endif()
  endforeach()
  if(NOT failed)
    file(REMOVE "${manifest}")
  endif()
endforeach()
if(failed)
  string(REPLACE ";" "\n  " list "${failed}")
  message(FATAL_ERROR "could not remove (run the uninstall as the user who installed):\n  ${list}")
endif()
