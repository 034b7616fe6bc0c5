# Builds a Windows resource-only DLL from a resource script, the way a skin author does:
# windres compiles the script, GNU ld links the resources into a DLL without code.
#   numbra_add_resource_dll(<target> RC <file.rc> OUTPUT <path.dll> [ARCH i686|x86_64]
#                           [DEPENDS files...] [INCLUDE_DIRS dirs...])
# windres also looks for the files that the script names (bitmaps, raw data) in the
# INCLUDE_DIRS, so generated files can sit in the build tree.
find_program(NUMBRA_WINDRES_i686 i686-w64-mingw32-windres)
find_program(NUMBRA_WINDRES_x86_64 x86_64-w64-mingw32-windres)
find_program(NUMBRA_LD_i686 i686-w64-mingw32-ld)
find_program(NUMBRA_LD_x86_64 x86_64-w64-mingw32-ld)
find_program(NUMBRA_CPP cpp)

function(numbra_add_resource_dll target)
  cmake_parse_arguments(ARG "" "RC;OUTPUT;ARCH" "DEPENDS;INCLUDE_DIRS" ${ARGN})
  if(NOT ARG_RC OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "numbra_add_resource_dll(${target}): RC and OUTPUT are required")
  endif()
  if(NOT ARG_ARCH)
    set(ARG_ARCH i686)
  endif()
  if(NOT ARG_ARCH MATCHES "^(i686|x86_64)$")
    message(FATAL_ERROR "numbra_add_resource_dll(${target}): ARCH must be i686 or x86_64")
  endif()
  set(windres ${NUMBRA_WINDRES_${ARG_ARCH}})
  set(ld ${NUMBRA_LD_${ARG_ARCH}})
  if(NOT windres OR NOT ld)
    message(FATAL_ERROR "binutils-mingw-w64 (${ARG_ARCH}) is missing; run tools/install-deps.sh")
  endif()
  if(NOT NUMBRA_CPP)
    message(FATAL_ERROR "The C preprocessor cpp is missing; run tools/install-deps.sh")
  endif()
  get_filename_component(rc ${ARG_RC} ABSOLUTE)
  get_filename_component(rcdir ${rc} DIRECTORY)
  get_filename_component(output ${ARG_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(outdir ${output} DIRECTORY)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${target}.res.o)
  set(incs --include-dir=${rcdir})
  foreach(d ${ARG_INCLUDE_DIRS})
    get_filename_component(d ${d} ABSOLUTE)
    list(APPEND incs --include-dir=${d})
  endforeach()
  add_custom_command(
    OUTPUT ${obj}
    COMMAND ${windres} --preprocessor=${NUMBRA_CPP} ${incs} -i ${rc} -O coff -o ${obj}
    DEPENDS ${rc} ${ARG_DEPENDS}
    WORKING_DIRECTORY ${rcdir}
    COMMENT "Compiling resource script ${ARG_RC} (${ARG_ARCH})"
    VERBATIM)
  # No time stamp, so the same script always gives the same bytes.
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${ld} --dll -e 0 -s --no-insert-timestamp -o ${output} ${obj}
    DEPENDS ${obj}
    COMMENT "Linking resource library ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
