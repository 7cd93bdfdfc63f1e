# The version, its date and the bug address, set once in the top
# CMakeLists.txt, go into the programs (src/version/version.hpp) and into
# every document made from a template: the manual pages, the DOS manual
# and its FILE_ID.DIZ. The release date is the newest of history.txt.
execute_process(
  COMMAND "${CMAKE_SOURCE_DIR}/packaging/make-history" "${CMAKE_SOURCE_DIR}/packaging/history.txt" date
  OUTPUT_VARIABLE TALVIKC_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/packaging/history.txt")

set(TALVIKC_GENERATED "${CMAKE_BINARY_DIR}/generated")
configure_file(src/version/version.hpp.in "${TALVIKC_GENERATED}/version/version.hpp" @ONLY)
include_directories("${TALVIKC_GENERATED}")

set(TALVIKC_MAN_DIR "${CMAKE_BINARY_DIR}/man")
foreach(page talvikc talvikc-inspect talvikc-sample-bbs)
  configure_file(man/${page}.1.in "${TALVIKC_MAN_DIR}/${page}.1" @ONLY)
endforeach()
set(TALVIKC_DOC_DIR "${CMAKE_BINARY_DIR}/doc")
foreach(text TALVIKC.DOC FILE_ID.DIZ)
  configure_file(packaging/dos/${text}.in "${TALVIKC_DOC_DIR}/${text}" @ONLY)
endforeach()
