cmake_minimum_required(VERSION 3.25)
# Folders are layers: a file includes headers of its own folder and of the folders beneath it
# only. Run as `cmake -DROOT=<source folder> -P CheckLayers.cmake`; it stops with the list of
# includes that run upward or sideways.
#
# Each line names a folder and the folders it may include. A folder may only name folders
# listed above it, so the layers cannot form a loop. Subfolders are layers of their own.
set(layers
  "base:"
  "platform:base"
  "resources:platform base"
  "engine:resources base"
  "foundation:resources engine platform base"
  "foundation/play:foundation resources engine platform base"
  "collection:foundation/play foundation resources engine platform base"
  "collection/bitmap:collection foundation resources engine platform base"
  "collection/print:collection foundation resources engine platform base"
  "collection/halloffame:collection foundation/play foundation resources engine platform base"
  "collection/editor:collection foundation/play foundation resources engine platform base"
  "collection/samples:collection/print collection foundation/play foundation resources engine platform base"
  "game/commands:foundation/play foundation resources engine platform base"
  "game/window:game/commands collection/samples collection/editor collection/halloffame collection/print collection/bitmap collection foundation/play foundation resources engine platform base"
  "game:game/window game/commands collection foundation/play foundation resources engine platform base"
  "regioneditor:platform base"
  "tools/strtab:base"
  "tools/numbra-tool:engine base"
  "tools/skingen:regioneditor resources platform base"
  "tools/glyphgen:base"
  "tools/helppics:game/window game/commands collection/samples collection/editor collection/halloffame collection/print collection/bitmap collection foundation/play foundation resources engine platform base"
)

set(known)
set(problems)
foreach(line ${layers})
  string(REPLACE ":" ";" parts "${line}")
  list(GET parts 0 folder)
  list(LENGTH parts n)
  set(allowed)
  if(n GREATER 1)
    list(GET parts 1 below)
    string(REPLACE " " ";" allowed "${below}")
  endif()
  foreach(b ${allowed})
    if(NOT b IN_LIST known)
      list(APPEND problems "${folder} names ${b}, which is not a layer beneath it")
    endif()
  endforeach()
  list(APPEND known ${folder})
  set(allowed_${folder} ${allowed})
endforeach()

# A file's layer is the deepest listed folder that holds it. The tests are not layered (the
# end-to-end tests drive a layer through the ones above it), but no program file includes them.
function(layer_of path out)
  set(best "")
  foreach(f ${known})
    string(LENGTH "${f}" len)
    string(LENGTH "${best}" best_len)
    if(path MATCHES "^${f}/" AND len GREATER best_len)
      set(best ${f})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/base/* ${ROOT}/engine/* ${ROOT}/platform/* ${ROOT}/resources/*
  ${ROOT}/foundation/* ${ROOT}/collection/* ${ROOT}/game/* ${ROOT}/regioneditor/*
  ${ROOT}/tools/*)
list(FILTER files INCLUDE REGEX "\\.(h|cpp|ui|in)$")
foreach(file ${files})
  layer_of(${file} from)
  if(from STREQUAL "")
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"|<header>[^<]+/[^<]+</header>")
  foreach(inc ${includes})
    if(NOT inc MATCHES "\"([^\"]+)\"|<header>([^<]+)</header>")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    if(target MATCHES "^tests/")
      list(APPEND problems "${file} includes the tests' ${target}")
      continue()
    endif()
    layer_of(${target} to)
    if(to STREQUAL "" OR to STREQUAL from)
      continue()
    endif()
    if(NOT to IN_LIST allowed_${from})
      list(APPEND problems "${file} (${from}) includes ${target} (${to})")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that do not run downward:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files: every include runs downward")
