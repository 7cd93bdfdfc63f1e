# The Windows build, cross-built with mingw-w64 (a toolchain file of
# cmake/): the console program talvikcw.exe over the Win32 layer, and the
# pure unit tests as a Windows program. No DOS program, no Unix tools and
# no ELF linker or Debian hardening options belong here: the program is a
# PE file linked statically, which imports only KERNEL32.dll and msvcrt.dll.
include(src/platform/win32/win32.cmake)

# The tools as Windows programs: the same sources as on a Unix host over
# tools/host/tool_host_win32.cpp, with the C++ library and the C
# runtime's own start (wmain, wide arguments), still importing only
# KERNEL32.dll and msvcrt.dll.
foreach(tool talvikc-inspect talvikc-sample-bbs)
  add_executable(${tool} ${TALVIKC_TOOL_SOURCES_${tool}} tools/host/tool_host_win32.cpp)
  target_include_directories(${tool} PRIVATE src tools)
  target_link_libraries(${tool} PRIVATE talvikc_core talvikc_win32)
  target_compile_options(${tool} PRIVATE ${TALVIKC_WARNINGS})
  target_compile_definitions(${tool} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501)
  target_link_options(${tool} PRIVATE -static -s -municode -Wl,--no-insert-timestamp)
endforeach()

if(TALVIKC_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
