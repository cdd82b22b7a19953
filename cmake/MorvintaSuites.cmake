# The suites of scripts/suites/ as tests of the ci build, so that ctest runs
# one of them, a group or all with the unit tests:
#
#   ctest --preset ci -L gimp     one suite, by its label
#   ctest --preset ci -L hosts    the filter inside other programs
#   ctest --preset ci -L suite    every suite
#
# Only the ci build holds them (MORVINTA_SUITES, on in its preset): they read
# build/ci, and under the sanitizer presets they would test the same
# programs again. Each suite builds what it uses in build/ci and waits for
# the others doing so (scripts/lib/suite.sh), so they may run side by side
# (ctest -j); the locks below keep apart those that must not.

file(REAL_PATH "${PROJECT_SOURCE_DIR}/build/ci" morvinta_suites_build)
file(REAL_PATH "${CMAKE_BINARY_DIR}" morvinta_suites_here)
if(NOT morvinta_suites_here STREQUAL morvinta_suites_build)
  message(WARNING "MORVINTA_SUITES is on, but the suites test build/ci, not ${CMAKE_BINARY_DIR}: "
                  "they are not added (configure with the ci preset)")
  return()
endif()

# morvinta_suite(SCRIPT LABEL [GROUP] TIMEOUT seconds COST seconds [LOCKS name...] [SERIAL]):
# SCRIPT is the file's name in scripts/suites/ without .sh, LABEL the label of
# the suite alone, GROUP that of its kind. COST, its time in seconds on 2
# cores, lets ctest start the longest first on a fresh build (later, ctest
# goes by the times it measured); TIMEOUT is several times as long. A lock keeps apart the suites sharing
# it; SERIAL runs the suite alone, for those that click through an editor's
# window with fixed waits, which a loaded machine would outrun; AFTER names
# the suites that make what it reads, run first when both are chosen.
set(morvinta_suites_added "")
function(morvinta_suite script label)
  cmake_parse_arguments(PARSE_ARGV 2 suite "SERIAL" "GROUP;TIMEOUT;COST" "LOCKS;AFTER")
  set(path ${PROJECT_SOURCE_DIR}/scripts/suites/${script}.sh)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "no suite ${path}")
  endif()
  string(REPLACE "-" "_" name "suite_${label}")
  set(labels suite ${label} ${suite_GROUP})
  add_test(NAME ${name} COMMAND bash ${path})
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${suite_TIMEOUT}
    COST ${suite_COST}
    ENVIRONMENT MORVINTA_SUITE_CTEST=1
    SKIP_RETURN_CODE 77)
  if(suite_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${suite_LOCKS}")
  endif()
  if(suite_AFTER)
    list(TRANSFORM suite_AFTER PREPEND suite_)
    set_tests_properties(${name} PROPERTIES DEPENDS "${suite_AFTER}")
  endif()
  if(suite_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
  endif()
  set(morvinta_suites_added ${morvinta_suites_added} ${script}.sh PARENT_SCOPE)
endfunction()

# Groups: hosts (the filter inside other programs), delivery (what users
# install: the install, the Debian packages, the C library), cross (another
# processor). No group's name holds a suite's, as -L takes a pattern.
# The install lock: the suites that install from build/ci, whose installs
# and uninstalls share the build's record of what went where (an uninstall
# takes away what the others installed).
# The display lock: the suites that start a virtual X server and drive X
# programs, one at a time.
morvinta_suite(10-aarch64 aarch64 GROUP cross TIMEOUT 600 COST 45)
morvinta_suite(20-fuzz fuzz TIMEOUT 600 COST 104)
# The install lock: the suites that install from build/ci and uninstall what
# its install record holds.
morvinta_suite(30-install install GROUP delivery TIMEOUT 300 COST 1 LOCKS install)
morvinta_suite(32-package package GROUP delivery TIMEOUT 600 COST 21)
morvinta_suite(35-capi capi GROUP delivery TIMEOUT 300 COST 3 LOCKS install)
morvinta_suite(40-codecs codecs GROUP hosts TIMEOUT 300 COST 2)
# pip builds the package in ./python's own build folder, which two builds at
# once tear from under each other: the python lock keeps them apart.
morvinta_suite(45-python python GROUP hosts TIMEOUT 300 COST 14 LOCKS python)
morvinta_suite(50-frei0r frei0r GROUP hosts TIMEOUT 300 COST 17 LOCKS install)
morvinta_suite(60-gst gst GROUP hosts TIMEOUT 300 COST 6 LOCKS display install)
morvinta_suite(70-web web GROUP hosts TIMEOUT 600 COST 21)
morvinta_suite(75-editors editors GROUP hosts TIMEOUT 600 COST 39 LOCKS display install SERIAL)
morvinta_suite(76-gimp gimp GROUP hosts TIMEOUT 600 COST 41 LOCKS display install SERIAL)
morvinta_suite(77-obs obs GROUP hosts TIMEOUT 300 COST 25 LOCKS display install)
morvinta_suite(80-shader shader GROUP hosts TIMEOUT 600 COST 95)
morvinta_suite(81-shader-mpv mpv GROUP hosts TIMEOUT 300 COST 6 LOCKS display)
# Every host's output against the recorded digests: it reads the web build
# the web suite makes, and the Windows module (scripts/test.sh builds it
# before these tests); it builds the Python package as the python suite does.
morvinta_suite(90-golden golden TIMEOUT 600 COST 10 LOCKS install python AFTER web)

# A suite added to the folder and not here would never run.
file(GLOB morvinta_suites_present RELATIVE ${PROJECT_SOURCE_DIR}/scripts/suites
     CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/suites/*.sh)
list(REMOVE_ITEM morvinta_suites_present ${morvinta_suites_added})
if(morvinta_suites_present)
  message(FATAL_ERROR "scripts/suites/ holds suites that are not tests: ${morvinta_suites_present} "
                      "(add them in ${CMAKE_CURRENT_LIST_FILE})")
endif()
