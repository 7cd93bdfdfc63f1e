// Starts a Windows program with an exact command line, which Wine's own
// start from a Unix command does not give (it quotes each argument, so an
// empty word arrives as ""): run_tail PROGRAM TAIL_FILE starts PROGRAM
// with the command line "talvikcw", a blank and the bytes of TAIL_FILE,
// read in the OEM code page as a batch file's bytes are. Its exit code is
// the program's; its standard handles are the program's too.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) return 120;
    const HANDLE file = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 121;
    std::string tail(GetFileSize(file, nullptr), '\0');
    DWORD n = 0;
    if (!tail.empty() && (!ReadFile(file, tail.data(), static_cast<DWORD>(tail.size()), &n, nullptr) || n != tail.size()))
        return 121;
    CloseHandle(file);
    std::wstring line = L"talvikcw ";
    if (!tail.empty()) {
        std::wstring wide(tail.size(), L'\0');
        const int length = MultiByteToWideChar(CP_OEMCP, 0, tail.data(), static_cast<int>(tail.size()), wide.data(),
                                          static_cast<int>(wide.size()));
        if (length <= 0) return 122;
        line.append(wide, 0, static_cast<std::size_t>(length));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 123;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 124;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<int>(code);
}
