// The platform on Windows: files through Win32 handles and the wide-character
// calls, the console on standard output, the clock from the local time.
//
// Host rules beside DOS's:
// - drive letters are real paths; a drive that does not exist is "Device
//   unavailable" (win32_names.cpp), as on DOS;
// - Windows finds names in any letter case itself;
// - sharing: Win32 has no compatibility mode, so the kinds that DOS opens
//   in it let others read (FILE_SHARE_READ), and deny-none lets them read
//   and write; a file that another program holds ends the run with
//   "Permission denied", the caller kept, after a short bounded retry (a
//   virus scanner holds a file it checks for a moment);
// - the command line reaches the program as the bytes of the OEM code page,
//   as a batch file's bytes reach the DOS program, up to 32,767 characters;
// - the console line end is CR LF, as everywhere on Windows.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/platform.hpp"
#include "platform/shared/binary_open.hpp"
#include "platform/shared/held_output.hpp"
#include "platform/shared/host.hpp"
#include "platform/shared/outside_text.hpp"
#include "platform/win32/win32_calls.hpp"
#include "platform/win32/win32_names.hpp"
#include "platform/win32/win32_notes.hpp"
#include "platform/win32/win32_retry.hpp"
#include "platform/win32/win32_start.hpp"

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the program's load base, from the linker

namespace talvikc::platform {

using win32::api;

namespace {

using win32::fail_on;
using win32::fail_on_handle;

HANDLE to_win32(host::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// ---------------------------------------------------------------------------
// Console

std::size_t write_stdout(const char* bytes, std::size_t size)
{
    DWORD n = 0;
    return api.WriteFile(api.GetStdHandle(STD_OUTPUT_HANDLE), bytes, static_cast<DWORD>(size), &n, nullptr) ? n : 0;
}

constinit HeldOutput<write_stdout> console;

bool is_console(DWORD which)
{
    DWORD mode = 0;
    return api.GetConsoleMode(api.GetStdHandle(which), &mode) != 0;
}

// ---------------------------------------------------------------------------
// Files

wchar_t open_name[win32::kWideNameRoom];

struct OpenMode {
    DWORD access;
    host::Access granted;
};

constexpr OpenMode kReadWrite{GENERIC_READ | GENERIC_WRITE, host::Access::ReadWrite};
constexpr OpenMode kWriteOnly{GENERIC_WRITE, host::Access::Write};
constexpr OpenMode kReadOnly{GENERIC_READ, host::Access::Read};

const OpenMode& mode_for(host::Access access)
{
    return access == host::Access::ReadWrite ? kReadWrite : access == host::Access::Write ? kWriteOnly : kReadOnly;
}

constexpr DWORD kCompatibility = FILE_SHARE_READ;
constexpr DWORD kDenyNone = FILE_SHARE_READ | FILE_SHARE_WRITE;

// One open of `wide` with `mode`, `share` and `disposition`, tried again
// while another program holds the file. Gives the handle, or
// INVALID_HANDLE_VALUE with the error in `error`.
HANDLE try_open(const OpenMode& mode, DWORD share, DWORD disposition, std::string_view typed,
                win32::RetryBudget& budget, DWORD& error)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    error = win32::retry_while_held(
        [&] {
            handle =
                api.CreateFileW(open_name, mode.access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
            return handle == INVALID_HANDLE_VALUE ? api.GetLastError() : DWORD{0};
        },
        typed, open_name, budget);
    return handle;
}

// One read or write at `offset` (`transfer` makes it, given where), tried
// again while another program holds the file; gives its error, 0 when it
// was done.
template <typename Transfer>
DWORD transfer_at(host::Handle handle, std::uint32_t offset, Transfer transfer)
{
    return win32::retry_while_held(
        [&] {
            OVERLAPPED at{};
            at.Offset = offset;
            return transfer(&at) ? DWORD{0} : api.GetLastError();
        },
        win32::handle_name(handle), nullptr);
}

// ---------------------------------------------------------------------------
// Command line

char tail_room[32767];  // the longest command line that Windows passes on
char command_line[32767 * 3];  // after the program's name, in the OEM code page
std::size_t command_line_length = 0;

// The command line after the program's name, which Windows gives as it was
// typed: the name ends at its closing quote, or at the first blank or tab
// when it starts without one.
const wchar_t* after_program_name(const wchar_t* line)
{
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') ++line;
        return *line == L'"' ? line + 1 : line;
    }
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
    return line;
}

}  // namespace

namespace win32 {
void start()
{
    api.SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const wchar_t* rest = after_program_name(api.GetCommandLineW());
    // No character may stand in for another: Windows's best fit would make
    // a full-width solidus and letters (U+FF0F U+FF29 U+FF2E) the switch
    // /IN, full-width quotation marks quotes, and a character without an
    // OEM byte '?'. Such a character is a bad name.
    BOOL lost = FALSE;
    const int length = api.WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, rest, -1, command_line,
                                               sizeof command_line, nullptr, &lost);
    // A command line that cannot be read must not run as an empty one.
    if (length <= 0) fail_on("the command line", api.GetLastError(), Failure::BadFileName);
    if (lost)
        fail_because("the command line", "holds a character that the OEM code page has no byte for",
                     Failure::BadFileName);
    command_line_length = static_cast<std::size_t>(length - 1);
}
}  // namespace win32

namespace host {

// Standard output, held in memory until it fills or the program ends.
void write_console(std::string_view bytes) { console.add(bytes); }

// On a console, a caller's text goes out as characters, the DOS screen's
// glyphs of code page 437, so that it reads right whatever the console's
// code page is and no byte of it acts as a control; typed names keep their
// bytes in the console's code page, with the controls escaped.
void write_console_outside(std::string_view bytes, TextOrigin origin)
{
    static const bool on_console = is_console(STD_OUTPUT_HANDLE);
    if (!on_console) {
        console.add(bytes);
        return;
    }
    if (origin == TextOrigin::Typed) {
        put_escaped(bytes, false, [](std::string_view piece) { console.add(piece); });
        return;
    }
    console.flush();
    const HANDLE output = api.GetStdHandle(STD_OUTPUT_HANDLE);
    while (!bytes.empty()) {
        wchar_t characters[128];
        const std::size_t n = std::min(bytes.size(), std::size(characters));
        for (std::size_t i = 0; i < n; ++i) characters[i] = kCp437Glyphs[static_cast<std::uint8_t>(bytes[i])];
        DWORD written = 0;
        api.WriteConsoleW(output, characters, static_cast<DWORD>(n), &written, nullptr);
        bytes.remove_prefix(n);
    }
}

const std::string_view kConsoleLineEnd = "\r\n";

Handle open_host_file(std::string_view name, FileKind kind, Access& granted)
{
    win32::check_drive(name);
    win32::wide_name(name, open_name);
    const std::string_view typed = as_typed(name);
    DWORD error = 0;
    DWORD refused_access = 0;  // what refused a Binary file more access, for a later failure
    const OpenMode* chosen = &kReadOnly;
    HANDLE handle = INVALID_HANDLE_VALUE;
    win32::RetryBudget budget;
    switch (kind) {
    case FileKind::TextInput: handle = try_open(kReadOnly, kCompatibility, OPEN_EXISTING, typed, budget, error); break;
    case FileKind::TextOutput:
        // Always a new file: a name that exists is refused, never followed.
        chosen = &kWriteOnly;
        handle = try_open(kWriteOnly, kCompatibility, CREATE_NEW, typed, budget, error);
        break;
    case FileKind::Binary: {
        // Deny none, as every node's run opens LASTCALL.FD and its own
        // TALVIKC.EXE: two nodes' logoff runs that meet never wait for each
        // other, and the read-back after the commit tells whose caller
        // LASTCALL.FD holds, as on a host without sharing. A program that
        // holds the file without letting others write (a mailer, an editor)
        // still refuses the open. Access denied is a refusal (a read-only
        // file); a sharing or lock violation is another program's hold,
        // which ends the fall-backs.
        const host::Access access = open_with_fall_backs([&](host::Access step) {
            handle = try_open(mode_for(step), kDenyNone, OPEN_ALWAYS, typed, budget, error);
            if (handle != INVALID_HANDLE_VALUE || error != ERROR_ACCESS_DENIED) return false;
            if (refused_access == 0) refused_access = error;
            return true;
        });
        chosen = &mode_for(access);
        break;
    }
    case FileKind::RecordsRead: handle = try_open(kReadOnly, kDenyNone, OPEN_ALWAYS, typed, budget, error); break;
    case FileKind::RecordsReadWrite:
        chosen = &kReadWrite;
        handle = try_open(kReadWrite, kDenyNone, OPEN_ALWAYS, typed, budget, error);
        break;
    }
    if (handle == INVALID_HANDLE_VALUE) fail_on(typed, error);
    // A device (CON, NUL, a printer port) opens like a file: it is none.
    if (api.GetFileType(handle) != FILE_TYPE_DISK) {
        api.CloseHandle(handle);
        win32::fail_because(typed, "a device, not a file", Failure::PathFileAccessError);
    }
    const Handle result = reinterpret_cast<Handle>(handle);
    win32::remember_handle(result, typed, refused_access);
    granted = chosen->granted;
    return result;
}

void fail_without_access(Handle handle) { win32::fail_without_access_on(handle); }

std::uint32_t read_host_file(Handle handle, std::uint32_t offset, std::span<std::uint8_t> bytes)
{
    std::uint32_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        const DWORD error = transfer_at(handle, offset + done, [&](OVERLAPPED* at) {
            return api.ReadFile(to_win32(handle), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, at);
        });
        if (error == ERROR_HANDLE_EOF) break;
        if (error != 0) fail_on_handle(handle, error);
        if (n == 0) break;
        done += n;
    }
    return done;
}

void write_host_file(Handle handle, std::uint32_t offset, std::span<const std::uint8_t> bytes)
{
    std::uint32_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        const DWORD error = transfer_at(handle, offset + done, [&](OVERLAPPED* at) {
            return api.WriteFile(to_win32(handle), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n,
                                 at);
        });
        if (error != 0) fail_on_handle(handle, error);
        if (n == 0) fail_on_handle(handle, ERROR_DISK_FULL, Failure::DiskFull);
        done += n;
    }
}

std::uint32_t host_file_length(Handle handle)
{
    LARGE_INTEGER size{};
    if (!api.GetFileSizeEx(to_win32(handle), &size)) fail_on_handle(handle, api.GetLastError());
    return size.QuadPart > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(size.QuadPart);
}

void sync_host_file(Handle handle)
{
    if (!api.FlushFileBuffers(to_win32(handle))) fail_on_handle(handle, api.GetLastError());
}

void close_host_file(Handle handle)
{
    // The handle is released whatever CloseHandle says.
    if (!api.CloseHandle(to_win32(handle))) fail_on_handle(handle, api.GetLastError());  // before the name is forgotten
    win32::forget_handle(handle);
}

void abandon_host_file(Handle handle, std::uint32_t keep, std::uint32_t offset, std::span<const std::uint8_t> put_back)
{
    const HANDLE file = to_win32(handle);
    if (!put_back.empty()) {
        OVERLAPPED at{};
        at.Offset = offset;
        DWORD n = 0;
        api.WriteFile(file, put_back.data(), static_cast<DWORD>(put_back.size()), &n, &at);
    }
    LARGE_INTEGER size{};
    if (keep != kKeepWhole && api.GetFileSizeEx(file, &size) && size.QuadPart > keep) {
        LARGE_INTEGER to{};
        to.QuadPart = keep;
        if (api.SetFilePointerEx(file, to, nullptr, FILE_BEGIN)) api.SetEndOfFile(file);
    }
    api.CloseHandle(file);
    win32::forget_handle(handle);
}

std::uint32_t report_location(std::uintptr_t caller)
{
    return static_cast<std::uint32_t>(caller - reinterpret_cast<std::uintptr_t>(&__ImageBase));
}

// A NUL redirect is a character device like the console: only
// GetConsoleMode tells the console itself.
bool console_is_interactive() { return is_console(STD_INPUT_HANDLE) && is_console(STD_OUTPUT_HANDLE); }

// Waits for one key pressed (not Shift, Ctrl, Alt or Caps Lock alone),
// with typed-ahead keys dropped first; the console does not echo events.
void wait_for_key()
{
    console.flush();
    const HANDLE input = api.GetStdHandle(STD_INPUT_HANDLE);
    api.FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record;
        DWORD n = 0;
        if (!api.ReadConsoleInputW(input, &record, 1, &n) || n == 0) return;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
        if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && key != VK_CAPITAL) return;
    }
}

void explain_failure() { win32::write_failure_note(); }

void exit_program(std::uint8_t code)
{
    console.flush();
    api.ExitProcess(code);
    __builtin_unreachable();  // a call through the table is not known to end the process
}

// Notes go to standard error, after what the console holds.
void write_note(TextPieces text)
{
    console.flush();
    char room[2048];
    win32::write_errors(note_line(room, win32::kProgramName, text, kConsoleLineEnd, false));
}

std::string_view executable_template()
{
    // The template comes beside the program, in the folder of the ZIP.
    static wchar_t program[MAX_PATH];
    static char path[MAX_PATH * 3];
    const DWORD n = api.GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    DWORD folder = n;
    while (folder > 0 && program[folder - 1] != L'\\' && program[folder - 1] != L'/') --folder;
    const int length = win32::oem_text(program, static_cast<int>(folder), path, sizeof path - 12);
    if (length < 0) return {};
    std::memcpy(path + length, "TALVIKC.EXE", 11);
    return {path, static_cast<std::size_t>(length) + 11};
}

void clear_host_screen()
{
    // Only a console screen is cleared; a file or pipe gets nothing.
    const HANDLE output = api.GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!api.GetConsoleScreenBufferInfo(output, &screen)) return;
    console.flush();
    const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
    DWORD n = 0;
    api.FillConsoleOutputCharacterW(output, L' ', cells, {0, 0}, &n);
    api.FillConsoleOutputAttribute(output, screen.wAttributes, cells, {0, 0}, &n);
    api.SetConsoleCursorPosition(output, {0, 0});
}

// Windows keeps the command line as one text: one piece.
int command_line_pieces() { return 1; }

std::string_view command_line_piece(int) { return {command_line, command_line_length}; }

std::span<char> command_tail_room() { return tail_room; }

// Windows takes '/' in paths as well as '\': a switch must begin a word.
SwitchSearch switch_rule() { return SwitchSearch::WordStart; }

ClockFields read_clock_fields()
{
    // One call gives date and time of the same moment.
    SYSTEMTIME now;
    api.GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
}

}  // namespace host
}  // namespace talvikc::platform
