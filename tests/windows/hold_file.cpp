// Holds a file open the way another Windows program does, for the sharing
// rows of the Wine runner: hold_file PATH SHARE [MILLISECONDS] opens PATH
// for reading and writing, letting others do what SHARE says ("none",
// "read", "readwrite"), or as "reader" for reading alone, letting others
// read (a backup or a virus scanner); prints "held" once the file is open,
// and keeps it open until its standard input ends, or for MILLISECONDS
// when given.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) return 120;
    DWORD share = 0, access = GENERIC_READ | GENERIC_WRITE;
    if (std::wcscmp(argv[2], L"read") == 0) share = FILE_SHARE_READ;
    else if (std::wcscmp(argv[2], L"readwrite") == 0) share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    else if (std::wcscmp(argv[2], L"reader") == 0) share = FILE_SHARE_READ, access = GENERIC_READ;
    else if (std::wcscmp(argv[2], L"none") != 0) return 121;
    const HANDLE file = CreateFileW(argv[1], access, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 122;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    if (argc > 3) {
        Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    } else {
        char rest[64];
        DWORD n = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), rest, sizeof rest, &n, nullptr) && n > 0) {
        }
    }
    CloseHandle(file);
    return 0;
}
