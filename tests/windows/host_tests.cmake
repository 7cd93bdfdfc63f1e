# The Windows programs' tests under Wine, on the Linux side (included by
# tests/CMakeLists.txt, paths from there; this folder's CMakeLists.txt is
# the cross-build's own: the unit tests and the Wine helpers as Windows
# programs). In one Wine session (a fixture): the scenario table against
# the 64-bit and the 32-bit program, the sharing rules between two Windows
# processes, the console, many nodes, the tools, the fault sweep, the
# release, and the unit tests built for Windows.
find_program(TALVIKC_WINE_PROGRAM wine)
if(TALVIKC_WINDOWS_AVAILABLE AND TALVIKC_WINE_PROGRAM)
  # This tree's own Wine session (see windows/wine_session.sh).
  set(wine_session ${CMAKE_CURRENT_BINARY_DIR}/wine_session.sh)
  file(CONFIGURE OUTPUT ${wine_session} CONTENT
       "#!/bin/sh\n# The Wine session of the build tree ${CMAKE_BINARY_DIR}.\nTALVIKC_WINE_TREE='${CMAKE_BINARY_DIR}' exec '${CMAKE_CURRENT_LIST_DIR}/wine_session.sh' \"$@\"\n"
       @ONLY)
  file(CHMOD ${wine_session} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
       WORLD_EXECUTE)
  add_library(talvikc_wine_support STATIC windows/wine_process.cpp)
  target_link_libraries(talvikc_wine_support PUBLIC talvikc_test_support)
  target_compile_definitions(talvikc_wine_support PUBLIC
    TALVIKC_WINE_SESSION="${wine_session}"
    TALVIKC_WINDOWS_EXE_PATH="${TALVIKC_WINDOWS_EXE}"
    TALVIKC_WINDOWS_32_EXE_PATH="${TALVIKC_WINDOWS_32_EXE}"
    TALVIKC_WINDOWS_TEST_EXE_PATH="${TALVIKC_WINDOWS_TREE_x86_64}/talvikcwt.exe"
    TALVIKC_WINDOWS_32_TEST_EXE_PATH="${TALVIKC_WINDOWS_TREE_i686}/talvikcwt.exe"
    TALVIKC_RUN_TAIL_PATH="${TALVIKC_WINDOWS_TREE_x86_64}/tests/windows/talvikc_run_tail.exe"
    TALVIKC_HOLD_FILE_PATH="${TALVIKC_WINDOWS_TREE_x86_64}/tests/windows/talvikc_hold_file.exe"
    TALVIKC_WINDOWS_TOOLS_DIR="${CMAKE_BINARY_DIR}")
  foreach(name wine:windows/wine_runner.cpp wine_sharing:windows/wine_sharing_test.cpp
          wine_console:windows/wine_console_test.cpp wine_nodes:windows/wine_nodes_test.cpp
          wine_tools:windows/wine_tools_test.cpp
          windows_sweep:windows/windows_sweep_test.cpp)
    string(REPLACE ":" ";" parts "${name}")
    list(POP_FRONT parts name)
    add_executable(talvikc_${name}_tests ${parts})
    target_link_libraries(talvikc_${name}_tests PRIVATE talvikc_scenarios talvikc_wine_support)
    add_dependencies(talvikc_${name}_tests talvikc talvikc_windows)
  endforeach()
  target_link_libraries(talvikc_wine_sharing_tests PRIVATE GTest::gtest_main)
  target_link_libraries(talvikc_wine_console_tests PRIVATE GTest::gtest_main)
  target_link_libraries(talvikc_wine_nodes_tests PRIVATE GTest::gtest_main)
  target_link_libraries(talvikc_wine_tools_tests PRIVATE GTest::gtest_main)
  target_compile_definitions(talvikc_wine_tools_tests PRIVATE TALVIKC_INSPECT_PATH="$<TARGET_FILE:talvikc-inspect>"
                             TALVIKC_SAMPLE_BBS_PATH="$<TARGET_FILE:talvikc-sample-bbs>")
  add_dependencies(talvikc_wine_tools_tests talvikc-inspect talvikc-sample-bbs)
  add_test(NAME console_windows COMMAND talvikc_wine_console_tests)
  add_test(NAME nodes_windows COMMAND talvikc_wine_nodes_tests)
  add_test(NAME tools_windows COMMAND talvikc_wine_tools_tests)
  add_test(NAME fault_sweep_windows_64 COMMAND talvikc_windows_sweep_tests 64)
  add_test(NAME fault_sweep_windows_32 COMMAND talvikc_windows_sweep_tests 32)
  set(wine_tests sharing_windows console_windows nodes_windows tools_windows fault_sweep_windows_64 fault_sweep_windows_32)
  if(TALVIKC_WINDOWS_RELEASE)
    add_test(NAME windows_release COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows_release_test.sh
             ${TALVIKC_WINDOWS_RELEASE} ${wine_session} $<TARGET_FILE:talvikc-sample-bbs>)
    list(APPEND wine_tests windows_release)
  endif()
  add_test(NAME wine_session_start COMMAND ${wine_session} start)
  add_test(NAME wine_session_stop COMMAND ${wine_session} stop)
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine)
  add_test(NAME e2e_windows_64 COMMAND talvikc_wine_tests 64)
  add_test(NAME e2e_windows_32 COMMAND talvikc_wine_tests 32)
  add_test(NAME sharing_windows COMMAND talvikc_wine_sharing_tests)
  # A Wine that cannot start a program prints nothing and exits 0: the
  # unit tests pass only on GoogleTest's own last line.
  foreach(arch x86_64 i686)
    add_test(NAME unit_windows_${arch}
             COMMAND ${wine_session} wine ${TALVIKC_WINDOWS_TREE_${arch}}/tests/windows/talvikc_unit_tests.exe)
    set_tests_properties(unit_windows_${arch} PROPERTIES PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [0-9]+ tests"
                         FAIL_REGULAR_EXPRESSION "FAILED")
  endforeach()
  list(APPEND wine_tests e2e_windows_64 e2e_windows_32 unit_windows_x86_64 unit_windows_i686)
  set_tests_properties(${wine_tests} PROPERTIES FIXTURES_REQUIRED wine LABELS windows)
endif()
