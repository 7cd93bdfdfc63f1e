# Tests of two hosts together (included by tests/CMakeLists.txt after the
# hosts' own): calls that the Windows and the DOS program hand each other.
if(TARGET talvikc_wine_support AND TARGET talvikc_dos_sessions)
  add_executable(talvikc_windows_dos_cross_tests cross/windows_dos_cross_test.cpp)
  target_link_libraries(talvikc_windows_dos_cross_tests PRIVATE talvikc_dos_sessions talvikc_wine_support
                        GTest::gtest_main)
  add_dependencies(talvikc_windows_dos_cross_tests talvikc_dos talvikc_windows)
  add_test(NAME windows_and_dos COMMAND talvikc_windows_dos_cross_tests)
  set_tests_properties(windows_and_dos PROPERTIES FIXTURES_REQUIRED wine LABELS "windows;dos")
endif()
