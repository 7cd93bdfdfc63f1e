// Every Win32 call of the Windows layer goes through one table of function
// pointers, so that a test can put its own entries in their place. The
// program's table holds Windows's own functions; the test build's table
// (win32_calls_faults.cpp, in talvikcwt.exe) holds entries that count each
// call and fail the one that a fault sweep names, so that the sweep can
// fail every call a run makes in turn without touching the layer: the rest
// of the layer never calls Windows for these directly.
#pragma once

#include <windows.h>

namespace talvikc::platform::win32 {

// The calls, once, in the table's order: name, result, parameters. The
// table, its names and the test build's entries are all made from this
// list, so that a call added here is listed and faulted without anyone
// remembering to.
#define TALVIKC_WIN32_CALLS(X)                                                                           \
    X(CreateFileW, HANDLE, LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)           \
    X(ReadFile, BOOL, HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED)                                      \
    X(WriteFile, BOOL, HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED)                                    \
    X(GetFileSizeEx, BOOL, HANDLE, PLARGE_INTEGER)                                                       \
    X(SetFilePointerEx, BOOL, HANDLE, LARGE_INTEGER, PLARGE_INTEGER, DWORD)                              \
    X(SetEndOfFile, BOOL, HANDLE)                                                                        \
    X(FlushFileBuffers, BOOL, HANDLE)                                                                    \
    X(CloseHandle, BOOL, HANDLE)                                                                         \
    X(GetFileType, DWORD, HANDLE)                                                                        \
    X(GetFileAttributesW, DWORD, LPCWSTR)                                                                \
    X(FindFirstFileExW, HANDLE, LPCWSTR, FINDEX_INFO_LEVELS, LPVOID, FINDEX_SEARCH_OPS, LPVOID, DWORD)   \
    X(FindNextFileW, BOOL, HANDLE, LPWIN32_FIND_DATAW)                                                   \
    X(FindClose, BOOL, HANDLE)                                                                           \
    X(DeleteFileW, BOOL, LPCWSTR)                                                                        \
    X(GetDriveTypeW, UINT, LPCWSTR)                                                                      \
    X(MultiByteToWideChar, int, UINT, DWORD, LPCCH, int, LPWSTR, int)                                    \
    X(WideCharToMultiByte, int, UINT, DWORD, LPCWCH, int, LPSTR, int, LPCCH, LPBOOL)                     \
    X(GetLastError, DWORD)                                                                               \
    X(Sleep, void, DWORD)                                                                                \
    X(GetStdHandle, HANDLE, DWORD)                                                                       \
    X(GetConsoleMode, BOOL, HANDLE, LPDWORD)                                                             \
    X(GetConsoleScreenBufferInfo, BOOL, HANDLE, PCONSOLE_SCREEN_BUFFER_INFO)                             \
    X(FillConsoleOutputCharacterW, BOOL, HANDLE, WCHAR, DWORD, COORD, LPDWORD)                           \
    X(WriteConsoleW, BOOL, HANDLE, const VOID*, DWORD, LPDWORD, LPVOID)                                  \
    X(FillConsoleOutputAttribute, BOOL, HANDLE, WORD, DWORD, COORD, LPDWORD)                             \
    X(SetConsoleCursorPosition, BOOL, HANDLE, COORD)                                                     \
    X(FlushConsoleInputBuffer, BOOL, HANDLE)                                                             \
    X(ReadConsoleInputW, BOOL, HANDLE, PINPUT_RECORD, DWORD, LPDWORD)                                    \
    X(GetLocalTime, void, LPSYSTEMTIME)                                                                  \
    X(FormatMessageW, DWORD, DWORD, LPCVOID, DWORD, DWORD, LPWSTR, DWORD, va_list*)                      \
    X(GetModuleFileNameW, DWORD, HMODULE, LPWSTR, DWORD)                                                 \
    X(GetCommandLineW, LPWSTR)                                                                           \
    X(GetCurrentDirectoryW, DWORD, DWORD, LPWSTR)                                                        \
    X(GetFileInformationByHandle, BOOL, HANDLE, LPBY_HANDLE_FILE_INFORMATION)                            \
    X(SetErrorMode, UINT, UINT)                                                                          \
    X(ExitProcess, void, UINT)

struct Win32Calls {
#define TALVIKC_WIN32_CALL_MEMBER(name, result, ...) result(WINAPI* name)(__VA_ARGS__);
    TALVIKC_WIN32_CALLS(TALVIKC_WIN32_CALL_MEMBER)
#undef TALVIKC_WIN32_CALL_MEMBER
};

// The calls' names, in the table's order, for a listing and the test
// build's report.
inline constexpr const char* kWin32CallNames[] = {
#define TALVIKC_WIN32_CALL_NAME(name, ...) #name,
    TALVIKC_WIN32_CALLS(TALVIKC_WIN32_CALL_NAME)
#undef TALVIKC_WIN32_CALL_NAME
};

// The table in use: Windows's functions in the program, the counting and
// failing entries in the test build.
extern const Win32Calls api;

}  // namespace talvikc::platform::win32
