# The layers, each with the layers below it that it may use; a layer always
# sees its own headers. This table is the one place the directions are
# written: each layer's library links exactly these, and the include check
# (cmake/check_includes.cmake, the test `layers`) refuses an #include "x/..."
# of any other layer.
set(MORVEL_LAYERS
    common platform machine runtime data graphics input textmode screens editing application
    program launcher tools)

set(MORVEL_USES_common "")
set(MORVEL_USES_platform common)
set(MORVEL_USES_machine common platform)
set(MORVEL_USES_runtime common platform machine)
set(MORVEL_USES_data common platform machine runtime)
set(MORVEL_USES_graphics ${MORVEL_USES_data} data)
set(MORVEL_USES_input ${MORVEL_USES_graphics} graphics)
set(MORVEL_USES_textmode ${MORVEL_USES_input} input)
set(MORVEL_USES_screens ${MORVEL_USES_textmode} textmode)
# The entry editor draws over the main screen and redraws its names.
set(MORVEL_USES_editing ${MORVEL_USES_screens} screens)
set(MORVEL_USES_application ${MORVEL_USES_editing} editing)
set(MORVEL_USES_program ${MORVEL_USES_application} application)
# The launcher reads and writes the program's files, never a screen.
set(MORVEL_USES_launcher common platform machine runtime data)
set(MORVEL_USES_tools common)

# Where a layer's sources lie, from the source root.
foreach(layer ${MORVEL_LAYERS})
  set(MORVEL_DIR_${layer} src/${layer})
endforeach()
set(MORVEL_DIR_tools tools)

# One static library a layer, from the sources of its folder, linked to the
# layers it may use and to nothing else.
function(morvel_layer_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${MORVEL_USES_${name}})
endfunction()
