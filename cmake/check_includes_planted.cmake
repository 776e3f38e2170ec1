# Shows that the include check refuses an upward include: copies the layer
# folders, plants `#include "screens/main_screen.h"` into a graphics file and
# expects the check to fail and to name that file.
# Run as: cmake -DROOT=<source root> -DWORK=<scratch folder> -P check_includes_planted.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${ROOT}/src ${ROOT}/tools ${ROOT}/cmake DESTINATION ${WORK})
file(APPEND ${WORK}/src/graphics/drawing.cpp "#include \"screens/main_screen.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${WORK}/cmake/check_includes.cmake
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
file(REMOVE_RECURSE ${WORK})
message(STATUS "the check said:\n${errors}")
if(result EQUAL 0)
  message(FATAL_ERROR "the planted upward include was not refused")
endif()
if(NOT errors MATCHES "src/graphics/drawing.cpp: layer graphics may not include screens/")
  message(FATAL_ERROR "the check failed without naming the planted include")
endif()
