# Qt targets opt in to moc and rcc; plain C++ targets stay free of them.
function(numbra_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# The forms of a Qt target: each .ui file becomes its ui_<name>.h in the target's build folder,
# by a build rule of its own.
#
# CMake's AUTOUIC writes those headers as a side effect of the target's autogen step, so Ninja
# does not know they are outputs: after a form changes, one build regenerates the header and
# only the next recompiles the sources that include it. With the header as a declared output,
# one build does both.
function(numbra_forms target)
  set_target_properties(${target} PROPERTIES AUTOUIC OFF)
  qt_wrap_ui(headers ${ARGN})
  target_sources(${target} PRIVATE ${ARGN} ${headers})
  # Public, so tests reach the controls by their names.
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
