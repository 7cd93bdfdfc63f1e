# The 32-bit Windows program (i686), for the 32-bit Windows that still runs
# DOS programs itself (NTVDM), and for Windows XP and later.
set(TALVIKC_MINGW_TRIPLE i686-w64-mingw32)
set(TALVIKC_MINGW_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
