# The Win32 layer and the Windows program, cross-built with mingw-w64
# (included by cmake/WindowsProgram.cmake, paths from the top).
set(TALVIKC_WIN32_SOURCES
  ${TALVIKC_PLATFORM_SHARED_SOURCES}
  ${TALVIKC_PLATFORM_NOTES_SOURCES}
  src/platform/win32/win32_platform.cpp
  src/platform/win32/win32_names.cpp
  src/platform/win32/win32_notes.cpp
)
function(talvikc_windows_options target)
  target_compile_options(${target} PRIVATE ${TALVIKC_WARNINGS} -fno-exceptions -fno-rtti)
  # Unicode names in the headers' macros; no part of windows.h that the
  # program does not use.
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                             _WIN32_WINNT=0x0501)
endfunction()

add_library(talvikc_core STATIC ${TALVIKC_CORE_SOURCES})
target_include_directories(talvikc_core PUBLIC src)
talvikc_windows_options(talvikc_core)

add_library(talvikc_win32 STATIC ${TALVIKC_WIN32_SOURCES})
target_include_directories(talvikc_win32 PUBLIC src)
talvikc_windows_options(talvikc_win32)

# The program starts at its own entry point, talvikcw_start, with none of
# the C runtime's start-up files (see windows_main.cpp); the 32-bit
# symbol carries its underscore. No time stamp in the PE header: the same
# sources give the same program.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "86$")
  set(TALVIKC_WINDOWS_ENTRY _talvikcw_start)
else()
  set(TALVIKC_WINDOWS_ENTRY talvikcw_start)
endif()
function(talvikc_windows_program target table)
  add_executable(${target} src/driver/windows_main.cpp src/driver/host_help.cpp ${table})
  talvikc_windows_options(${target})
  target_link_libraries(${target} PRIVATE talvikc_core talvikc_win32)
  target_link_options(${target} PRIVATE -static -s -nostartfiles -Wl,--entry=${TALVIKC_WINDOWS_ENTRY}
                      -Wl,--no-insert-timestamp)
endfunction()

# The program over Windows's own functions; its test build, talvikcwt.exe,
# over the table that fails the call a fault sweep names.
talvikc_windows_program(talvikcw src/platform/win32/win32_calls.cpp)
if(TALVIKC_TESTS)
  talvikc_windows_program(talvikcwt src/platform/win32/win32_calls_faults.cpp)
endif()
