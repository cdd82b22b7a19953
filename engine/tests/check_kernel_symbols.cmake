# cmake -DNM=<nm> -DKERNELS=<source>,<source>... -P check_kernel_symbols.cmake OBJECT...
#
# The object of each vector kernel source (x86/smooth_rows_sse2.cpp and the
# like, as engine/CMakeLists.txt lists them) must define exactly one symbol
# outside itself, its kernel (morvinta::engine::SmoothRowsSse2), and no weak
# one. All else it compiles is built with its instruction set's flags, and a
# weak or other global copy of that could be the one the linker keeps for
# code that runs on any CPU (see engine/band_rows.h). The objects are the
# engine's; those of other sources are passed over.
if(NOT NM OR NOT KERNELS)
  message(FATAL_ERROR "Give the toolchain's nm as -DNM=... and the kernel sources as -DKERNELS=a.cpp,b.cpp")
endif()

set(objects "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 0 ${last})
  list(APPEND objects "${CMAKE_ARGV${i}}")
endforeach()

# "smooth_rows" -> "SmoothRows", "sse2" -> "Sse2"
function(camel_case words out)
  string(REPLACE "_" ";" words "${words}")
  set(result "")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND result "${first}${rest}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" kernels "${KERNELS}")
set(failures "")
foreach(source IN LISTS kernels)
  set(object "")
  foreach(candidate IN LISTS objects)
    if(candidate MATCHES "/${source}\\.o(bj)?$")
      set(object "${candidate}")
    endif()
  endforeach()
  if(NOT object)
    string(APPEND failures "  no object of ${source} among those given\n")
    continue()
  endif()
  get_filename_component(stem "${source}" NAME_WE)
  camel_case("${stem}" name)
  set(kernel "morvinta::engine::${name}")

  execute_process(COMMAND "${NM}" -C --defined-only --extern-only "${object}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${object}: ${errors}")
  endif()
  string(STRIP "${listing}" listing)
  string(REPLACE "\n" ";" symbols "${listing}")
  set(found FALSE)
  foreach(symbol IN LISTS symbols)
    string(FIND "${symbol}" " T ${kernel}(" at)
    if(symbol MATCHES " DW\\.ref\\.")
      # The compiler's pointer to its exception-handling routine, which the
      # sanitizers' cleanups make it emit: data, the same in every object.
      continue()
    elseif(at GREATER_EQUAL 0 AND NOT found)
      set(found TRUE)
    else()
      string(APPEND failures "  ${source} also defines: ${symbol}\n")
    endif()
  endforeach()
  if(NOT found)
    string(APPEND failures "  ${source} does not define ${kernel} as a strong symbol\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Vector kernel objects define more than their kernel; keep every helper they include "
                      "in an unnamed namespace:\n${failures}")
endif()
list(LENGTH kernels count)
message(STATUS "${count} vector kernel objects, each defining its kernel and nothing else outside it")
