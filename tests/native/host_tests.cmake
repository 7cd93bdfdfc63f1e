# The native program's tests (included by tests/CMakeLists.txt, paths from
# there): the scenario table, a terminal, a console pipe.
add_executable(talvikc_native_tests native/native_runner.cpp native/terminal_test.cpp native/console_pipe_test.cpp
               native/closed_descriptors_test.cpp native/read_only_test.cpp)
target_link_libraries(talvikc_native_tests PRIVATE talvikc_scenarios GTest::gtest_main)
add_dependencies(talvikc_native_tests talvikc)
add_test(NAME e2e_native COMMAND talvikc_native_tests)
# Limits of the host at the write of LASTCALL.FD, in-process over the
# POSIX layer's table of system calls: a clock past the record's time
# field, a file-size limit.
add_executable(talvikc_limits_tests native/limits_test.cpp)
target_link_libraries(talvikc_limits_tests PRIVATE talvikc_core talvikc_posix talvikc_test_support GTest::gtest_main)
add_test(NAME limits_native COMMAND talvikc_limits_tests)
# Many nodes of the native program at once on one board.
add_executable(talvikc_many_nodes_native_tests native/many_nodes_test.cpp)
target_link_libraries(talvikc_many_nodes_native_tests PRIVATE talvikc_scenarios GTest::gtest_main)
add_dependencies(talvikc_many_nodes_native_tests talvikc)
add_test(NAME many_nodes_native COMMAND talvikc_many_nodes_native_tests)
add_test(NAME valgrind_runs
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/valgrind_runs.sh
          $<TARGET_FILE:${TALVIKC_CHECKED_BY_VALGRIND}> $<TARGET_FILE:talvikc-sample-bbs>)

# The fault sweep of the native program: every system call of clean logon
# and logoff runs fails in turn, with every fault its kind can give; in
# four parts, which ctest runs side by side (the sweep is the longest
# test, above all under the sanitizers).
add_executable(talvikc_native_sweep native/native_sweep.cpp)
target_link_libraries(talvikc_native_sweep PRIVATE talvikc_core talvikc_posix talvikc_test_support)
foreach(part 1 2 3 4)
  add_test(NAME fault_sweep_native_${part}
           COMMAND talvikc_native_sweep ${CMAKE_CURRENT_BINARY_DIR}/native-sweep-${part} ${part}/4)
endforeach()
