// Starts a Windows program with an exact command line, which Wine's own
// start from a Unix command does not give (it quotes each argument, so an
// empty word arrives as ""): run_tail PROGRAM TAIL_FILE starts PROGRAM
// with the command line "talvikcw", a blank and the bytes of TAIL_FILE,
// read in the OEM code page as a batch file's bytes are (or, after a NUL,
// as UTF-16LE characters). Its exit code is
// the program's; its standard handles are the program's too, unless a
// third word says otherwise: "none" starts the program with no standard
// handles at all, "detached" as a detached process (no console, nothing
// inherited), "stale:N" with handle values N, N+4 and N+8 that are open in
// no process, as a parent that closed its own handles passes them on.
#include <windows.h>

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3 && argc != 4) return 120;
    const std::wstring handles = argc == 4 ? argv[3] : L"inherit";
    const HANDLE file = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 121;
    std::string tail(GetFileSize(file, nullptr), '\0');
    DWORD n = 0;
    if (!tail.empty() &&
        (!ReadFile(file, tail.data(), static_cast<DWORD>(tail.size()), &n, nullptr) || n != tail.size()))
        return 121;
    CloseHandle(file);
    std::wstring line = L"talvikcw ";
    if (!tail.empty() && tail[0] == '\0') {
        // A NUL, which no command line holds, and UTF-16LE characters, taken
        // as they are, unpaired surrogates and all: characters that no OEM
        // byte stands for.
        for (std::size_t at = 1; at + 1 < tail.size(); at += 2)
            line += static_cast<wchar_t>(static_cast<unsigned char>(tail[at]) |
                                         static_cast<unsigned char>(tail[at + 1]) << 8);
    } else if (!tail.empty()) {
        std::wstring wide(tail.size(), L'\0');
        const int length = MultiByteToWideChar(CP_OEMCP, 0, tail.data(), static_cast<int>(tail.size()), wide.data(),
                                          static_cast<int>(wide.size()));
        if (length <= 0) return 122;
        line.append(wide, 0, static_cast<std::size_t>(length));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    BOOL inherit = TRUE;
    DWORD flags = 0;
    if (handles == L"inherit") {
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    } else if (handles == L"none") {
        inherit = FALSE;  // the three stay null
    } else if (handles == L"detached") {
        startup.dwFlags = 0;
        inherit = FALSE;
        flags = DETACHED_PROCESS;
    } else if (handles.rfind(L"stale:", 0) == 0) {
        const auto first = static_cast<ULONG_PTR>(std::wcstoul(handles.c_str() + 6, nullptr, 0));
        inherit = FALSE;
        startup.hStdInput = reinterpret_cast<HANDLE>(first);
        startup.hStdOutput = reinterpret_cast<HANDLE>(first + 4);
        startup.hStdError = reinterpret_cast<HANDLE>(first + 8);
    } else {
        return 120;
    }
    // A Wine under load at times fails a start that works a moment later.
    PROCESS_INFORMATION process{};
    for (int tries = 0; !CreateProcessW(argv[1], line.data(), nullptr, nullptr, inherit, flags, nullptr, nullptr,
                                        &startup, &process);
         ++tries) {
        if (tries == 10) return 123;
        Sleep(100);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 124;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<int>(code);
}
