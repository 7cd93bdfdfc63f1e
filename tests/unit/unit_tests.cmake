# The unit tests of the pure logic that every build runs as its own
# program: the native build with the POSIX layer's own test beside them,
# the Windows build as a Windows program under Wine.
set(TALVIKC_UNIT_TEST_SOURCES
  command_line_test.cpp
  platform_text_test.cpp
  records_test.cpp
  user_record_test.cpp
  clock_arithmetic_test.cpp
  undo_store_test.cpp
)
list(TRANSFORM TALVIKC_UNIT_TEST_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
