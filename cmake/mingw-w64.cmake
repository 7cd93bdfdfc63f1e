# Cross-building the Windows program with Debian's mingw-w64: include this
# from a toolchain file that sets TALVIKC_MINGW_TRIPLE first. The compiler
# is the posix-thread variant, the one that builds GoogleTest (the program
# itself uses no threads). Programs run on this machine under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TALVIKC_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${TALVIKC_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVIKC_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVIKC_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TALVIKC_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(TALVIKC_WINE wine)
if(TALVIKC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALVIKC_WINE})
endif()
