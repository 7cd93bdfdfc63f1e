// The table of Win32 calls of the test build, talvikcwt.exe: each entry
// counts its call, and the one call that the plan names fails in one of
// the ways that call can fail on Windows, for the fault sweep under Wine.
// The plan comes from the environment:
//   TALVIKC_FAULT=N,KIND    call N (from 1) meets the fault KIND, one of the
//                           kinds its call lists below; N = 0 counts alone
//   TALVIKC_FAULT_REPORT=P  where the report goes (a Windows path)
// The report, written as the program ends (or is killed), is ASCII lines:
//   calls N          the calls made through the table
//   fired 0|1        whether the planned fault met its call
//   call NAME KINDS FILE
//                    one line per call made, in order, with the kinds of
//                    fault that call can meet, separated by commas, and the
//                    file it opens or takes the handle of: the first
//                    letters of its name and of its extension ("LF" for
//                    LASTCALL.FD), "--" for none
// so that the sweep plans every point from a clean run's report. The kinds:
//   denied, sharing, lock, full, device, handle, eof, notfound, nopath,
//   memory, badchar, room: the call fails with that Win32 error;
//   short, zero: a read or write moves half of what was asked, or nothing;
//   half+full: a write moves half, and the write after it finds the disk
//   full; half+nocut: the same, and every cut of a file from then on fails;
//   lost: a write of LASTCALL.FD says it is done and writes nothing;
//   kill: the process ends on the spot, exit code 99, nothing cleaned up.
// The shipped program links win32_calls.cpp instead and carries none of this.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "platform/win32/win32_calls.hpp"

namespace talvikc::platform::win32 {
namespace {

// Windows's own functions, for the calls that pass and for the report.
constinit const Win32Calls kWindows = {
#define TALVIKC_WIN32_CALL_ENTRY(name, ...) ::name,
    TALVIKC_WIN32_CALLS(TALVIKC_WIN32_CALL_ENTRY)
#undef TALVIKC_WIN32_CALL_ENTRY
};

enum class Call : int {
#define TALVIKC_WIN32_CALL_ENUM(name, ...) name,
    TALVIKC_WIN32_CALLS(TALVIKC_WIN32_CALL_ENUM)
#undef TALVIKC_WIN32_CALL_ENUM
};

enum class Effect { Fail, Short, Zero, HalfThenFull, HalfNoCut, Lost, Kill };
struct Kind {
    const char* name;
    Effect effect;
    DWORD error;  // Fail: the error the call gives
};
constexpr Kind kKinds[] = {
    {"denied", Effect::Fail, ERROR_ACCESS_DENIED},
    {"sharing", Effect::Fail, ERROR_SHARING_VIOLATION},
    {"lock", Effect::Fail, ERROR_LOCK_VIOLATION},
    {"full", Effect::Fail, ERROR_DISK_FULL},
    {"device", Effect::Fail, ERROR_GEN_FAILURE},
    {"handle", Effect::Fail, ERROR_INVALID_HANDLE},
    {"eof", Effect::Fail, ERROR_HANDLE_EOF},
    {"notfound", Effect::Fail, ERROR_FILE_NOT_FOUND},
    {"nopath", Effect::Fail, ERROR_PATH_NOT_FOUND},
    {"memory", Effect::Fail, ERROR_NOT_ENOUGH_MEMORY},
    {"badchar", Effect::Fail, ERROR_NO_UNICODE_TRANSLATION},
    {"room", Effect::Fail, ERROR_INSUFFICIENT_BUFFER},
    {"short", Effect::Short, 0},
    {"zero", Effect::Zero, 0},
    {"half+full", Effect::HalfThenFull, 0},
    {"half+nocut", Effect::HalfNoCut, 0},
    // A write of LASTCALL.FD that reports itself done and never reaches the
    // file, as a full disk under an emulator does; any other file's write
    // goes through.
    {"lost", Effect::Lost, 0},
    {"kill", Effect::Kill, 0},
};

// The kinds each call can meet, by name, "kill" last for every call.
const char* kinds_of(Call call)
{
    switch (call) {
    case Call::CreateFileW: return "denied,sharing,lock,full,device,notfound,nopath,memory,kill";
    case Call::ReadFile: return "denied,lock,device,handle,eof,short,zero,kill";
    case Call::WriteFile: return "denied,lock,full,device,handle,short,zero,half+full,half+nocut,lost,kill";
    case Call::GetFileSizeEx:
    case Call::SetFilePointerEx:
    case Call::CloseHandle: return "device,handle,kill";
    case Call::SetEndOfFile: return "denied,full,device,kill";
    case Call::FlushFileBuffers: return "full,device,handle,kill";
    case Call::GetFileType:
    case Call::FindClose:
    case Call::GetStdHandle:
    case Call::GetConsoleMode:
    case Call::GetConsoleScreenBufferInfo:
    case Call::FillConsoleOutputCharacterW:
    case Call::WriteConsoleW:
    case Call::FillConsoleOutputAttribute:
    case Call::SetConsoleCursorPosition:
    case Call::FlushConsoleInputBuffer:
    case Call::ReadConsoleInputW: return "handle,kill";
    case Call::GetFileAttributesW: return "denied,notfound,device,kill";
    case Call::FindFirstFileExW: return "denied,notfound,nopath,device,memory,kill";
    case Call::FindNextFileW: return "device,kill";
    case Call::DeleteFileW: return "denied,sharing,notfound,device,kill";
    case Call::GetDriveTypeW: return "nopath,kill";
    case Call::MultiByteToWideChar:
    case Call::WideCharToMultiByte: return "badchar,room,kill";
    case Call::FormatMessageW: return "notfound,kill";
    case Call::GetModuleFileNameW:
    case Call::GetCurrentDirectoryW: return "room,kill";
    case Call::GetFileInformationByHandle: return "device,handle,kill";
    default: return "kill";  // a call that cannot fail (GetLastError, Sleep, ...) can still be the last
    }
}

struct Plan {
    bool read;
    int fault_at;  // 0: count only
    const Kind* kind;
    int calls;
    bool fired;
    bool write_finds_disk_full;  // half+full and half+nocut fired: the next write fails
    bool cuts_fail;              // half+nocut fired: every SetEndOfFile fails
    Call trace[4096];
    char files[4096][2];  // each call's file, as the report shows it
    struct {
        HANDLE handle;
        char file[2];
    } handle_files[32];  // the files open, by the handle their open gave
    wchar_t report[MAX_PATH];
} plan;

void read_plan()
{
    plan.read = true;
    wchar_t text[64];
    const DWORD n = GetEnvironmentVariableW(L"TALVIKC_FAULT", text, 64);
    if (n > 0 && n < 64) {
        const wchar_t* at = text;
        while (*at >= L'0' && *at <= L'9') plan.fault_at = plan.fault_at * 10 + (*at++ - L'0');
        if (*at == L',') ++at;
        for (const Kind& kind : kKinds) {
            std::size_t i = 0;
            while (kind.name[i] != 0 && at[i] == static_cast<wchar_t>(kind.name[i])) ++i;
            if (kind.name[i] == 0 && at[i] == L'\0') plan.kind = &kind;
        }
        if (plan.kind == nullptr) plan.fault_at = 0;
    }
    const DWORD m = GetEnvironmentVariableW(L"TALVIKC_FAULT_REPORT", plan.report, MAX_PATH);
    if (m == 0 || m >= MAX_PATH) plan.report[0] = L'\0';
}

void append(char* out, std::size_t& at, std::size_t room, std::string_view text)
{
    for (const char c : text)
        if (at < room) out[at++] = c;
}

void append_number(char* out, std::size_t& at, std::size_t room, int value)
{
    char digits[12];
    int n = 0;
    do digits[n++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    while (n > 0)
        if (at < room) out[at++] = digits[--n];
}

// The report, through Windows's own functions: it is the harness's, not
// the program's.
void write_report()
{
    if (plan.report[0] == L'\0') return;
    static char text[4096 * 48];
    std::size_t at = 0;
    append(text, at, sizeof text, "calls ");
    append_number(text, at, sizeof text, plan.calls);
    append(text, at, sizeof text, plan.fired ? "\r\nfired 1\r\n" : "\r\nfired 0\r\n");
    for (int i = 0; i < plan.calls && i < static_cast<int>(std::size(plan.trace)); ++i) {
        append(text, at, sizeof text, "call ");
        append(text, at, sizeof text, kWin32CallNames[static_cast<int>(plan.trace[i])]);
        append(text, at, sizeof text, " ");
        append(text, at, sizeof text, kinds_of(plan.trace[i]));
        append(text, at, sizeof text, " ");
        append(text, at, sizeof text, plan.files[i][0] != 0 ? std::string_view(plan.files[i], 2) : "--");
        append(text, at, sizeof text, "\r\n");
    }
    const HANDLE file = kWindows.CreateFileW(plan.report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    kWindows.WriteFile(file, text, static_cast<DWORD>(at), &written, nullptr);
    kWindows.CloseHandle(file);
}

// Counts the call; gives the kind of fault it meets, or nullptr. A kill
// ends the process here. The last error is kept across the count, which
// the harness's own calls might change.
const Kind* step(Call call)
{
    const DWORD error = kWindows.GetLastError();
    if (!plan.read) read_plan();
    if (plan.calls < static_cast<int>(std::size(plan.trace))) plan.trace[plan.calls] = call;
    ++plan.calls;
    SetLastError(error);
    if (plan.calls != plan.fault_at) return nullptr;
    plan.fired = true;
    if (plan.kind->effect == Effect::Kill) {
        write_report();
        TerminateProcess(GetCurrentProcess(), 99);
    }
    return plan.kind;
}

// The file of the call just counted: the one `name` names, or the one
// behind `handle`.
void note_file(const wchar_t* name)
{
    if (plan.calls > static_cast<int>(std::size(plan.files))) return;
    char* file = plan.files[plan.calls - 1];
    const wchar_t* last = name;
    for (const wchar_t* c = name; *c != L'\0'; ++c)
        if (*c == L'\\' || *c == L'/' || *c == L':') last = c + 1;
    const wchar_t* dot = last;
    while (*dot != L'\0' && *dot != L'.') ++dot;
    file[0] = *last != L'\0' && *last < 0x80 ? static_cast<char>(*last & ~0x20) : '-';
    file[1] = *dot == L'.' && dot[1] != L'\0' && dot[1] < 0x80 ? static_cast<char>(dot[1] & ~0x20) : '-';
}
void note_file(HANDLE handle)
{
    if (plan.calls > static_cast<int>(std::size(plan.files))) return;
    for (const auto& open : plan.handle_files)
        if (open.handle == handle && open.file[0] != 0) {
            plan.files[plan.calls - 1][0] = open.file[0];
            plan.files[plan.calls - 1][1] = open.file[1];
        }
}
void note_open(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE || plan.calls > static_cast<int>(std::size(plan.files))) return;
    auto* slot = std::find_if(std::begin(plan.handle_files), std::end(plan.handle_files),
                              [&](const auto& open) { return open.handle == handle || open.handle == nullptr; });
    if (slot == std::end(plan.handle_files)) return;
    slot->handle = handle;
    slot->file[0] = plan.files[plan.calls - 1][0];
    slot->file[1] = plan.files[plan.calls - 1][1];
}

// What each call gives when it fails.
template <Call C, typename Result>
Result failed_result()
{
    if constexpr (C == Call::CreateFileW || C == Call::FindFirstFileExW || C == Call::GetStdHandle)
        return INVALID_HANDLE_VALUE;
    else if constexpr (C == Call::GetFileAttributesW)
        return INVALID_FILE_ATTRIBUTES;
    else if constexpr (C == Call::GetDriveTypeW)
        return DRIVE_NO_ROOT_DIR;
    else if constexpr (C == Call::GetFileType)
        return FILE_TYPE_UNKNOWN;
    else
        return Result{};  // FALSE, 0
}

// Every call: counted, then failed as the plan says or passed on.
template <Call C, auto Member, typename Result, typename... Arguments>
Result WINAPI faulty_entry(Arguments... arguments)
{
    const Kind* kind = step(C);
    if constexpr (!std::is_void_v<Result>) {
        if (kind != nullptr && kind->effect == Effect::Fail) {
            SetLastError(kind->error);
            return failed_result<C, Result>();
        }
    }
    return (kWindows.*Member)(arguments...);
}

// The entry for the table's member `Member`, its types taken from the
// member's own.
template <Call C, auto Member, typename Result, typename... Arguments>
constexpr auto entry_for(Result(WINAPI* Win32Calls::*)(Arguments...))
{
    return &faulty_entry<C, Member, Result, Arguments...>;
}

// Reads and writes may also move less than they were asked to.
HANDLE WINAPI faulty_create(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                            DWORD flags, HANDLE template_file)
{
    const HANDLE handle =
        faulty_entry<Call::CreateFileW, &Win32Calls::CreateFileW, HANDLE, LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES,
                     DWORD, DWORD, HANDLE>(name, access, share, security, disposition, flags, template_file);
    const DWORD error = kWindows.GetLastError();
    note_file(name);
    note_open(handle);
    SetLastError(error);
    return handle;
}

BOOL WINAPI faulty_flush(HANDLE file)
{
    const BOOL done = faulty_entry<Call::FlushFileBuffers, &Win32Calls::FlushFileBuffers, BOOL, HANDLE>(file);
    note_file(file);
    return done;
}

BOOL WINAPI faulty_read(HANDLE file, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED at)
{
    const Kind* kind = step(Call::ReadFile);
    note_file(file);
    if (kind == nullptr) return kWindows.ReadFile(file, buffer, size, done, at);
    if (kind->effect == Effect::Fail) {
        *done = 0;
        SetLastError(kind->error);
        return FALSE;
    }
    if (kind->effect == Effect::Zero) {
        *done = 0;
        return TRUE;
    }
    return kWindows.ReadFile(file, buffer, size > 1 ? size / 2 : size, done, at);
}

BOOL WINAPI faulty_write(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED at)
{
    const Kind* kind = step(Call::WriteFile);
    note_file(file);
    if (kind == nullptr && plan.write_finds_disk_full) {
        plan.write_finds_disk_full = false;
        *done = 0;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    if (kind == nullptr) return kWindows.WriteFile(file, buffer, size, done, at);
    switch (kind->effect) {
    case Effect::Fail:
        *done = 0;
        SetLastError(kind->error);
        return FALSE;
    case Effect::Zero: *done = 0; return TRUE;
    case Effect::Lost:
        if (plan.calls <= static_cast<int>(std::size(plan.files)) && plan.files[plan.calls - 1][0] == 'L' &&
            plan.files[plan.calls - 1][1] == 'F') {
            *done = size;
            return TRUE;
        }
        return kWindows.WriteFile(file, buffer, size, done, at);
    case Effect::HalfNoCut: plan.cuts_fail = true; [[fallthrough]];
    case Effect::HalfThenFull: plan.write_finds_disk_full = true; [[fallthrough]];
    default: return kWindows.WriteFile(file, buffer, size > 1 ? size / 2 : size, done, at);
    }
}

BOOL WINAPI faulty_cut(HANDLE file)
{
    const Kind* kind = step(Call::SetEndOfFile);
    note_file(file);
    if (kind != nullptr || plan.cuts_fail) {
        SetLastError(kind != nullptr ? kind->error : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return kWindows.SetEndOfFile(file);
}

void WINAPI faulty_exit(UINT code)
{
    step(Call::ExitProcess);
    write_report();
    kWindows.ExitProcess(code);
}

constexpr Win32Calls faulty_calls()
{
    Win32Calls calls{};
#define TALVIKC_WIN32_FAULTY(name, ...) \
    calls.name = entry_for<Call::name, &Win32Calls::name>(&Win32Calls::name);
    TALVIKC_WIN32_CALLS(TALVIKC_WIN32_FAULTY)
#undef TALVIKC_WIN32_FAULTY
    calls.CreateFileW = faulty_create;
    calls.FlushFileBuffers = faulty_flush;
    calls.ReadFile = faulty_read;
    calls.WriteFile = faulty_write;
    calls.SetEndOfFile = faulty_cut;
    calls.ExitProcess = faulty_exit;
    return calls;
}

}  // namespace

constinit const Win32Calls api = faulty_calls();

}  // namespace talvikc::platform::win32
