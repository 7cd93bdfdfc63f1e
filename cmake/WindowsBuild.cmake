# The Windows programs, cross-built from this tree with Debian's mingw-w64
# when its compilers are there: each architecture is a build of its own
# (cmake/WindowsProgram.cmake through a toolchain file), made as part of
# this one, in windows-x86_64/ and windows-i686/. Their programs are
# copied here as talvikcw.exe (64-bit) and talvikcw32.exe (32-bit), the
# tools as talvikc-inspect.exe and talvikc-sample-bbs.exe (and 32 behind
# the name for 32-bit), and with the DOS program as the template they make
# the Windows release, talvikcw-VERSION.zip.
option(TALVIKC_WINDOWS "Cross-build the Windows programs with mingw-w64 when it is there" ON)
set(TALVIKC_WINDOWS_AVAILABLE OFF)
if(TALVIKC_WINDOWS)
  find_program(TALVIKC_MINGW_X86_64 x86_64-w64-mingw32-g++-posix)
  find_program(TALVIKC_MINGW_I686 i686-w64-mingw32-g++-posix)
  if(TALVIKC_MINGW_X86_64 AND TALVIKC_MINGW_I686)
    set(TALVIKC_WINDOWS_AVAILABLE ON)
  else()
    message(WARNING "Windows build disabled: no mingw-w64 compilers (on Debian: apt-get install mingw-w64).")
  endif()
endif()

if(TALVIKC_WINDOWS_AVAILABLE)
  include(ExternalProject)
  foreach(arch x86_64 i686)
    set(tree "${CMAKE_BINARY_DIR}/windows-${arch}")
    set(TALVIKC_WINDOWS_TREE_${arch} "${tree}")
    ExternalProject_Add(windows_${arch}
      SOURCE_DIR "${CMAKE_SOURCE_DIR}"
      BINARY_DIR "${tree}"
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-${arch}.cmake
                 -DCMAKE_BUILD_TYPE=Release -DTALVIKC_TESTS=${TALVIKC_TESTS} -DTALVIKC_WERROR=${TALVIKC_WERROR}
      BUILD_ALWAYS ON
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS "${tree}/talvikcw.exe" "${tree}/talvikc-inspect.exe" "${tree}/talvikc-sample-bbs.exe"
      USES_TERMINAL_BUILD OFF)
  endforeach()
  set(TALVIKC_WINDOWS_EXE "${CMAKE_BINARY_DIR}/talvikcw.exe")
  set(TALVIKC_WINDOWS_32_EXE "${CMAKE_BINARY_DIR}/talvikcw32.exe")
  set(TALVIKC_WINDOWS_PROGRAMS "")
  set(copies "")
  set(built "")
  foreach(program talvikcw talvikc-inspect talvikc-sample-bbs)
    foreach(arch x86_64 i686)
      if(arch STREQUAL "i686")
        set(copy "${CMAKE_BINARY_DIR}/${program}32.exe")
      else()
        set(copy "${CMAKE_BINARY_DIR}/${program}.exe")
      endif()
      list(APPEND TALVIKC_WINDOWS_PROGRAMS "${copy}")
      list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy "${TALVIKC_WINDOWS_TREE_${arch}}/${program}.exe" "${copy}")
      list(APPEND built "${TALVIKC_WINDOWS_TREE_${arch}}/${program}.exe")
    endforeach()
  endforeach()
  add_custom_command(
    OUTPUT ${TALVIKC_WINDOWS_PROGRAMS}
    ${copies}
    DEPENDS windows_x86_64 windows_i686 ${built}
    COMMENT "Windows: talvikcw.exe, talvikcw32.exe and the tools"
    VERBATIM)
  add_custom_target(talvikc_windows ALL DEPENDS ${TALVIKC_WINDOWS_PROGRAMS})

  if(TALVIKC_DOS_AVAILABLE)
    set(TALVIKC_WINDOWS_RELEASE "${CMAKE_BINARY_DIR}/talvikcw-${PROJECT_VERSION}.zip")
    set(sources "${CMAKE_SOURCE_DIR}/packaging/windows/README.TXT" "${CMAKE_SOURCE_DIR}/packaging/windows/SAMPLE.BAT"
                "${TALVIKC_DOC_DIR}/TALVIKC.DOC" "${CMAKE_SOURCE_DIR}/LICENSE"
                "${CMAKE_SOURCE_DIR}/packaging/make-windows-release")
    add_custom_command(
      OUTPUT "${TALVIKC_WINDOWS_RELEASE}"
      COMMAND "${CMAKE_SOURCE_DIR}/packaging/make-windows-release" "${CMAKE_SOURCE_DIR}" "${TALVIKC_DOC_DIR}"
              "${CMAKE_BINARY_DIR}"
              "${TALVIKC_DOS_EXE}" "${CMAKE_BINARY_DIR}/windows-release" "${TALVIKC_WINDOWS_RELEASE}"
      DEPENDS ${TALVIKC_WINDOWS_PROGRAMS} "${TALVIKC_DOS_EXE}" ${sources}
      COMMENT "Windows: the release archive talvikcw-${PROJECT_VERSION}.zip"
      VERBATIM)
    add_custom_target(windows-release ALL DEPENDS "${TALVIKC_WINDOWS_RELEASE}")
    add_dependencies(windows-release talvikc_windows talvikc_dos)
  endif()
endif()
