# The DOS program's tests (included by tests/CMakeLists.txt, paths from
# there), in DOSBox and in DOSBox-X: one program per session.
if(TALVIKC_DOS_EXE)
  add_library(talvikc_dos_sessions STATIC dos/dos_layout.cpp dos/dosbox_x.cpp)
  target_compile_definitions(talvikc_dos_sessions PUBLIC
    TALVIKC_DOSBOX_PATH="${TALVIKC_DOSBOX}"
    TALVIKC_NODE_PATH="${TALVIKC_NODE}"
    TALVIKC_DOSBOX_X_RUNNER="${CMAKE_CURRENT_SOURCE_DIR}/dosbox-x/runner.js"
    TALVIKC_DOS_TEST_EXE_PATH="${TALVIKC_DOS_TEST_EXE_FOR_TESTS}"
    TALVIKC_DOS_SCREEN_DUMP_PATH="${TALVIKC_DOS_SCREEN_DUMP_EXE}")
  target_link_libraries(talvikc_dos_sessions PUBLIC talvikc_scenarios)
  # name:its,sources
  set(dos_programs
    "e2e_dos:dos/dos_runner.cpp"
    "full_host_disk_dosbox:dos/dosbox_full_disk_test.cpp"
    "dos_executable:dos/dos_executable_test.cpp"
    "fault_sweep_dos:dos/dos_sweep_test.cpp"
    "e2e_dosbox_x:dos/dosbox_x_runner.cpp"
    "full_disk_dosbox_x:dos/dosbox_x_full_disk_test.cpp"
    "processor_dosbox_x:dos/dosbox_x_processor_test.cpp,dos/dosbox_x_unattended_test.cpp"
    "many_nodes_dosbox:dos/dosbox_many_nodes_test.cpp"
    "screen_dos:dos/dos_screen_test.cpp")
  foreach(entry IN LISTS dos_programs)
    string(REPLACE ":" ";" parts "${entry}")
    string(REPLACE "," ";" parts "${parts}")
    list(POP_FRONT parts name)
    add_executable(talvikc_${name}_tests ${parts})
    target_link_libraries(talvikc_${name}_tests PRIVATE talvikc_dos_sessions GTest::gtest_main)
    add_dependencies(talvikc_${name}_tests talvikc talvikc_dos talvikc_dos_test_build talvikc_dos_screen_dump)
    add_test(NAME ${name} COMMAND talvikc_${name}_tests)
  endforeach()
  add_test(NAME dos_release COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/dos_release_test.sh
           ${TALVIKC_DOS_RELEASE} ${TALVIKC_DOSBOX} $<TARGET_FILE:talvikc-sample-bbs>)
  add_test(NAME examples COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/examples_test.sh
           ${CMAKE_SOURCE_DIR}/packaging/debian/examples ${TALVIKC_DOSBOX} $<TARGET_FILE:talvikc> ${TALVIKC_DOS_EXE}
           $<TARGET_FILE:talvikc-sample-bbs>)
  # Every test of the DOS program: ctest -L dos; in DOSBox-X alone: -L dosbox-x.
  set_tests_properties(e2e_dos full_host_disk_dosbox dos_executable fault_sweep_dos many_nodes_dosbox dos_release
                       examples PROPERTIES LABELS dos)
  set_tests_properties(screen_dos PROPERTIES LABELS "dos;dosbox-x")
  set_tests_properties(e2e_dosbox_x full_disk_dosbox_x processor_dosbox_x PROPERTIES LABELS "dos;dosbox-x")
endif()
