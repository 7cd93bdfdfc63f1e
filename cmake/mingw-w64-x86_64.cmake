# The 64-bit Windows program (x86-64), for 64-bit Windows.
set(TALVIKC_MINGW_TRIPLE x86_64-w64-mingw32)
set(TALVIKC_MINGW_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
