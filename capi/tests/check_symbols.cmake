# ctest -P script: the names libmorvinta exports are all morvinta_* and are
# exactly those of capi/symbols.txt, and the static library's objects define
# no other global name.
#   -DNM=nm -DSHARED=libmorvinta.so -DSTATIC=libmorvinta.a -DLIST=capi/symbols.txt
execute_process(COMMAND ${NM} -D --defined-only ${SHARED} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} -D failed on ${SHARED}")
endif()
# "address type name": keep "type name", without the version nodes' own entries.
string(REGEX REPLACE "[0-9a-f]+ ([A-Za-z]) ([^\n]+)" "\\1 \\2" dynamic "${dynamic}")
string(REGEX REPLACE "A MORVINTA_[0-9]+(\\.[0-9]+)?\n" "" dynamic "${dynamic}")
string(REGEX REPLACE "\n$" "" dynamic "${dynamic}")
string(REPLACE "\n" ";" exported "${dynamic}")
list(SORT exported)

set(faults)
foreach(entry IN LISTS exported)
  if(NOT entry MATCHES "^[A-Za-z] morvinta_[a-z_]+@@MORVINTA_[0-9]+(\\.[0-9]+)?$")
    list(APPEND faults "exported without the prefix or the version node: ${entry}")
  endif()
endforeach()

file(STRINGS ${LIST} listed REGEX "^[^#]")
list(SORT listed)
if(NOT exported STREQUAL listed)
  string(REPLACE ";" "\n  " now "${exported}")
  list(APPEND faults "the exported names differ from ${LIST}, which would now read:\n  ${now}\n"
                     "If the change is meant (a new function: a new minor version), write them into ${LIST}.")
endif()

execute_process(COMMAND ${NM} -g --defined-only ${STATIC} OUTPUT_VARIABLE archive RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on ${STATIC}")
endif()
string(REPLACE "\n" ";" archive "${archive}")
set(static_names 0)
foreach(line IN LISTS archive)
  if(line MATCHES "^[0-9a-f]+ [A-Za-z] (.+)$")
    math(EXPR static_names "${static_names} + 1")
    if(NOT CMAKE_MATCH_1 MATCHES "^morvinta_")
      list(APPEND faults "the static library defines a global name without the prefix: ${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()
if(static_names EQUAL 0)
  list(APPEND faults "the static library defines no global name at all")
endif()

if(faults)
  string(REPLACE ";" "\n" faults "${faults}")
  message(FATAL_ERROR "${faults}")
endif()
list(LENGTH exported count)
message(STATUS "libmorvinta exports ${count} names, all in ${LIST}; the static library ${static_names}, all morvinta_*")
