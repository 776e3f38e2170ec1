# The DOS programs of the tests, assembled with nasm: programs for DOSBox to
# run, and the launcher's RUN.COM from its source, to compare with the bytes
# the launcher carries.
find_program(NASM nasm)
if(NOT NASM)
  message(FATAL_ERROR "nasm not found: install nasm, or configure with -DBUILD_TESTING=OFF")
endif()
set(MORVEL_DOS_TEST_DIR ${CMAKE_BINARY_DIR}/dos-programs)
set(dos_programs)
foreach(pair "tests/dosbox/tail_writer.asm=TAILWR.COM" "tests/dosbox/cd_reader.asm=CDREAD.COM"
             "src/launcher/dos_runner.asm=RUN.COM")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 program)
  add_custom_command(OUTPUT ${MORVEL_DOS_TEST_DIR}/${program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVEL_DOS_TEST_DIR}
    COMMAND ${NASM} -f bin -o ${MORVEL_DOS_TEST_DIR}/${program} ${CMAKE_SOURCE_DIR}/${source}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND dos_programs ${MORVEL_DOS_TEST_DIR}/${program})
endforeach()
add_custom_target(dos_test_programs ALL DEPENDS ${dos_programs})
if(TARGET test_dosbox)
  add_dependencies(test_dosbox dos_test_programs)
  target_compile_definitions(test_dosbox PRIVATE MORVEL_DOS_TEST_DIR="${MORVEL_DOS_TEST_DIR}")
endif()
