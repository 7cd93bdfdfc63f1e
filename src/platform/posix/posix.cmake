# The POSIX layer and the native program (included by the top
# CMakeLists.txt, paths from there).
add_library(talvikc_posix STATIC
  ${TALVIKC_PLATFORM_SHARED_SOURCES}
  ${TALVIKC_PLATFORM_NOTES_SOURCES}
  src/platform/posix/posix_platform.cpp
  src/platform/posix/host_names.cpp
  src/platform/posix/failure_note.cpp
  src/platform/posix/system_calls.cpp
)
target_include_directories(talvikc_posix PUBLIC src)
talvikc_program_options(talvikc_posix)
# Where a program run from outside an installed tree says the template is.
include(GNUInstallDirs)
target_compile_definitions(talvikc_posix PRIVATE
  TALVIKC_CONFIGURED_TEMPLATE="${CMAKE_INSTALL_FULL_DATADIR}/talvikc/TALVIKC.EXE")

# The native program: its entry point, the core, and the platform below.
function(talvikc_native_program name)
  add_executable(${name} src/driver/posix_main.cpp src/driver/host_help.cpp)
  talvikc_program_options(${name})
  target_link_libraries(${name} PRIVATE talvikc_core talvikc_posix)
endfunction()

talvikc_native_program(talvikc)
if(TALVIKC_STATIC)
  target_link_options(talvikc PRIVATE -static)
  # valgrind cannot follow static glibc's own start-up: memcheck runs on a
  # dynamically linked program made of the same objects.
  talvikc_native_program(talvikc_dynamic)
  set(TALVIKC_CHECKED_BY_VALGRIND talvikc_dynamic)
else()
  set(TALVIKC_CHECKED_BY_VALGRIND talvikc)
endif()
