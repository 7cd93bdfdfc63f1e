# The DOS program, built by its host's own file (src/platform/dos/dos.cmake),
# and its release.
include(src/platform/dos/dos.cmake)

# The DOS release: TALVIK13.ZIP (8.3 names, the version in the name) with
# the program, its manual for DOS, a sample batch file, the file-list
# description, the history and the licence. Texts get CR LF line ends; the
# members carry the release date as their time, and zip -k -X marks them as
# made on MS-DOS with no Unix attributes or long names, as the DOS unzip
# tools expect. The same sources give the same archive.
if(TALVIKC_DOS_AVAILABLE)
  string(REPLACE "." "" version_digits "${PROJECT_VERSION}")
  set(TALVIKC_DOS_RELEASE "${CMAKE_BINARY_DIR}/TALVIK${version_digits}.ZIP")
  set(stage "${CMAKE_BINARY_DIR}/dos-release")
  set(sources
    "${TALVIKC_DOC_DIR}/TALVIKC.DOC" "${TALVIKC_DOC_DIR}/FILE_ID.DIZ"
    "${CMAKE_SOURCE_DIR}/packaging/dos/SAMPLE.BAT" "${CMAKE_SOURCE_DIR}/packaging/history.txt"
    "${CMAKE_SOURCE_DIR}/packaging/make-history" "${CMAKE_SOURCE_DIR}/LICENSE")
  add_custom_command(
    OUTPUT "${TALVIKC_DOS_RELEASE}"
    COMMAND "${CMAKE_SOURCE_DIR}/packaging/make-dos-release" "${CMAKE_SOURCE_DIR}" "${TALVIKC_DOC_DIR}"
            "${TALVIKC_DOS_EXE}" "${stage}" "${TALVIKC_DOS_RELEASE}"
    DEPENDS "${TALVIKC_DOS_EXE}" ${sources} "${CMAKE_SOURCE_DIR}/packaging/make-dos-release"
    COMMENT "DOS: the release archive TALVIK${version_digits}.ZIP"
    VERBATIM)
  add_custom_target(dos-release ALL DEPENDS "${TALVIKC_DOS_RELEASE}")
  add_dependencies(dos-release talvikc_dos)
endif()
