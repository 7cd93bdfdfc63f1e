// The platform on MS-DOS: files through DOS handles (INT 21h), the console
// through handle 1 so that it can be redirected, the screen through the
// BIOS (INT 10h), the clock from DOS.
#include <algorithm>
#include <cstddef>

#include "platform/dos/dos_calls.hpp"
#include "platform/dos/dos_start.hpp"
#include "platform/platform.hpp"
#include "platform/shared/binary_open.hpp"
#include "platform/shared/dos_errors.hpp"
#include "platform/shared/drive_check.hpp"
#include "platform/shared/host.hpp"
#include "platform/shared/outside_text.hpp"

// Filled by the start-up code.
extern "C" {
std::uint8_t dos_psp_tail[128];  // PSP:80h..FFh, the command tail's length and text
void dos_critical_error_handler();
}

namespace talvikc::platform {
namespace {

using dos::int21;
using dos::offset_of;
using dos::regs;

constexpr std::uint16_t kStdin = 0, kStdout = 1;

// The call set up in `regs`; its failure ends the run with the DOS error's
// text.
void int21_or_fail()
{
    if (int21()) fail(failure_from_dos(regs.ax));
}

// Sets the registers of a handle call: function and subfunction, handle,
// CX and DX.
void load_registers(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx = 0, std::uint16_t dx = 0)
{
    regs = {ax, bx, cx, dx};
}

// Whether a handle is the console device for input (bit 0) or output (bit 1).
bool is_console(std::uint16_t handle, std::uint16_t bit)
{
    load_registers(0x4400, handle);
    if (int21()) return false;
    return (regs.dx & 0x80) != 0 && (regs.dx & bit) != 0;
}

// ---------------------------------------------------------------------------
// Names

// A name as DOS takes it: NUL-terminated, at most 127 characters.
struct DosName {
    char text[128 + 4];  // room for "*.*" after a bare directory
    std::uint16_t length;
};

DosName dos_name(std::string_view name)
{
    if (name.size() > 127) fail(Failure::BadFileName);
    DosName out;
    std::copy(name.begin(), name.end(), out.text);
    out.length = static_cast<std::uint16_t>(name.size());
    out.text[out.length] = '\0';
    return out;
}

// Asking for the drive's free space tells whether DOS has the drive: AX =
// FFFFh for no such drive (and, with the critical-error handler failing
// the call, for a drive that is not ready).
void check_drive(std::string_view name)
{
    check_drive_of(
        name,
        [](char letter) {
            load_registers(0x3600, 0, 0, static_cast<std::uint8_t>((letter | 0x20) - 'a' + 1));
            int21();
            return regs.ax != 0xFFFF;
        },
        [] { fail(Failure::DeviceUnavailable); });
}

// The disk transfer area for directory searches, so that DOS does not
// write over the PSP.
struct [[gnu::packed]] FindData {
    std::uint8_t reserved[21];
    std::uint8_t attribute;  // 15h
    std::uint16_t time, date;
    std::uint32_t size;      // 1Ah
    char name[13];           // 1Eh
};
static_assert(offsetof(FindData, name) == 0x1E);
FindData find_data;

constexpr std::uint8_t kNotAFile = 0x16;  // hidden, system, directory

// Starts (first) or continues a search for normal and read-only files.
// Gives 0 on a match, else the DOS error.
std::uint16_t find_file(const DosName* pattern)
{
    load_registers(0x1A00, 0, 0, offset_of(&find_data));
    int21();
    do {
        // CX: normal files; read-only and archive ones match anyway.
        if (pattern) load_registers(0x4E00, 0, 0, offset_of(pattern->text));
        else load_registers(0x4F00, 0);
        pattern = nullptr;
        if (int21()) return regs.ax;
    } while (find_data.attribute & kNotAFile);  // a DOS that matched more than asked
    return 0;
}

// The search pattern for a name: an empty last component matches any file.
DosName search_pattern(std::string_view name)
{
    DosName pattern = dos_name(name);
    const char last = name.empty() ? '\\' : name.back();
    if (last == '\\' || last == '/' || last == ':') {
        std::copy_n("*.*", 4, pattern.text + pattern.length);
        pattern.length = static_cast<std::uint16_t>(pattern.length + 3);
    }
    return pattern;
}

bool not_found(std::uint16_t error) { return error == 0x02 || error == 0x03 || error == 0x12; }

// ---------------------------------------------------------------------------
// Files

// Moves to `offset` of the file; true when DOS refused (AX: the error).
bool seek(host::Handle handle, std::uint32_t offset)
{
    load_registers(0x4200, static_cast<std::uint16_t>(handle), static_cast<std::uint16_t>(offset >> 16),
                   static_cast<std::uint16_t>(offset));
    return int21();
}

void seek_to(host::Handle handle, std::uint32_t offset)
{
    if (seek(handle, offset)) fail(failure_from_dos(regs.ax));
}

// Writes at the current position; a write of 0 bytes cuts the file there.
// True when DOS refused; else AX is how many bytes it took.
bool write_handle(host::Handle handle, const void* bytes, std::uint16_t size)
{
    load_registers(0x4000, static_cast<std::uint16_t>(handle), size, offset_of(bytes));
    return int21();
}

// Open modes: access in bits 0-2, sharing in bits 4-6.
constexpr std::uint8_t kRead = 0x00, kWrite = 0x01, kReadWrite = 0x02, kDenyNone = 0x40;

// Opens or creates the file `name` with function and mode `ax` (3Dh and the
// mode: open; 3Ch: create, emptying an existing file; 5Bh: create new).
// Gives 0 with the handle in AX, or the DOS error.
std::uint16_t handle_call(std::uint16_t ax, const DosName& name)
{
    load_registers(ax, 0, 0, offset_of(name.text));
    return int21() ? regs.ax : 0;
}

// The errors of an open that less access may get past: access denied (a
// read-only file) and invalid access. A sharing violation (20h) is none of
// them: another program holds the file, and an open with less access would
// only fail later, at the first read or write that it does not allow, with
// a text that no longer says why.
bool refused(std::uint16_t error) { return error == 0x05 || error == 0x0C; }

char tail_room[127];

}  // namespace

// ---------------------------------------------------------------------------
// The raw file operations beneath the shared file table

namespace host {

// Standard output through DOS handle 1, so that it can be redirected.
void write_console(std::string_view text)
{
    // A write of 0 bytes would cut a redirected file.
    if (!text.empty()) write_handle(kStdout, text.data(), static_cast<std::uint16_t>(text.size()));
}

// On the screen, DOS's console driver (and ANSI.SYS or DOSBox's own ANSI
// behind it) acts on the control bytes: those of a caller's text are drawn
// through the BIOS instead, as the character the screen shows for each,
// at the cursor, which then moves on. Everything else goes through DOS.
void write_console_outside(std::string_view bytes, TextOrigin)
{
    static const bool screen = is_console(kStdout, 2);
    std::size_t run = 0;  // bytes before `at` still to go through DOS
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<std::uint8_t>(bytes[at]);
        if (!screen || !is_control_byte(byte)) continue;
        write_console({bytes.data() + run, at - run});
        run = at + 1;
        load_registers(0x0F00, 0);  // BH = the page shown
        dos::int10();
        const std::uint16_t page = regs.bx & 0xFF00;
        load_registers(0x0300, page);  // DH, DL = the cursor's row and column
        dos::int10();
        const std::uint16_t cursor = regs.dx;
        load_registers(static_cast<std::uint16_t>(0x0A00 | byte), page, 1);  // the character, no attribute change
        dos::int10();
        load_registers(0x0200, page, 0, static_cast<std::uint16_t>(cursor + 1));
        dos::int10();
    }
    write_console({bytes.data() + run, bytes.size() - run});
}

const std::string_view kConsoleLineEnd = "\r\n";

Handle open_host_file(std::string_view name, FileKind kind, Access& granted)
{
    check_drive(name);
    const DosName dos = dos_name(name);
    std::uint16_t error = 0;
    // Access and sharing asked for by each kind, in FileKind's order.
    static constexpr std::uint8_t kModes[] = {kRead, kWrite, kReadWrite, kRead | kDenyNone,
                                              kReadWrite | kDenyNone};
    std::uint8_t mode = kModes[static_cast<int>(kind)];
    if (kind == FileKind::TextOutput) {
        error = handle_call(0x5B00, dos);
    } else {
        if (kind == FileKind::Binary) {
            // Access 1, 2, 3 (read, write, both) is the open's access code
            // 0, 1, 2.
            open_with_fall_backs([&](Access step) {
                mode = static_cast<std::uint8_t>(static_cast<int>(step) - 1);
                error = handle_call(0x3D00 | mode, dos);
                return refused(error);
            });
        } else {
            error = handle_call(0x3D00 | mode, dos);
        }
        if (error == 0x02 && kind != FileKind::TextInput) {
            mode = kReadWrite;  // a created file is open for both
            error = handle_call(0x3C00, dos);
        }
    }
    if (error != 0) fail(failure_from_dos(error));
    // Access bits 0, 1, 2 (read, write, both) become Access 1, 2, 3.
    granted = static_cast<Access>((mode & 0x07) + 1);
    return regs.ax;
}

std::uint32_t read_host_file(Handle handle, std::uint32_t offset, std::span<std::uint8_t> bytes)
{
    seek_to(handle, offset);
    std::uint16_t done = 0;
    const auto size = static_cast<std::uint16_t>(bytes.size());
    while (done < size) {
        load_registers(0x3F00, static_cast<std::uint16_t>(handle), static_cast<std::uint16_t>(size - done),
                       offset_of(bytes.data() + done));
        int21_or_fail();
        if (regs.ax == 0) break;
        done = static_cast<std::uint16_t>(done + regs.ax);
    }
    return done;
}

void write_host_file(Handle handle, std::uint32_t offset, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) return;  // DOS would take a write of 0 bytes as "cut here"
    seek_to(handle, offset);
    const auto size = static_cast<std::uint16_t>(bytes.size());
    if (write_handle(handle, bytes.data(), size)) fail(failure_from_dos(regs.ax));
    if (regs.ax < size) fail(Failure::DiskFull);
    // DOSBox over a host disk that is full reports every byte written and
    // then drops them: a file that did not grow to the write's end had no
    // room for it.
    if (host_file_length(handle) < offset + size) fail(Failure::DiskFull);
}

std::uint32_t host_file_length(Handle handle)
{
    load_registers(0x4202, static_cast<std::uint16_t>(handle));  // to the end, which gives the length
    int21_or_fail();
    return static_cast<std::uint32_t>(regs.dx) << 16 | regs.ax;
}

// Commit File (DOS 3.3 and later) writes DOS's buffers of the file and its
// directory entry to the disk. A DOS before 3.3 does not know the call
// (error 01): it writes everything at the close, which is all it offers.
void sync_host_file(Handle handle)
{
    load_registers(0x6800, static_cast<std::uint16_t>(handle));
    if (int21() && regs.ax != 0x01) fail(failure_from_dos(regs.ax));
}

void close_host_file(Handle handle)
{
    load_registers(0x3E00, static_cast<std::uint16_t>(handle));
    int21_or_fail();
}

void abandon_host_file(Handle handle, std::uint32_t keep, std::uint32_t offset, std::span<const std::uint8_t> put_back)
{
    if (!put_back.empty() && !seek(handle, offset))
        write_handle(handle, put_back.data(), static_cast<std::uint16_t>(put_back.size()));
    // A write of 0 bytes cuts the file at the current position.
    if (keep != kKeepWhole && !seek(handle, keep)) write_handle(handle, nullptr, 0);
    load_registers(0x3E00, static_cast<std::uint16_t>(handle));
    int21();
}

std::uint32_t report_location(std::uintptr_t caller)
{
    return static_cast<std::uint32_t>(dos::code_segment()) << 16 | static_cast<std::uint16_t>(caller);
}

bool console_is_interactive() { return is_console(kStdin, 1) && is_console(kStdout, 2); }

void wait_for_key()
{
    load_registers(0x0C08, 0);  // empty the keyboard buffer, then read a key without echo
    int21();
    if ((regs.ax & 0xFF) == 0) {  // an extended key: its scan code follows
        load_registers(0x0800, 0);
        int21();
    }
}

void fail_without_access(Handle) { fail(Failure::PathFileAccessError); }

// The report's texts are DOS's own: nothing to add.
void explain_failure() {}

// The console is DOS's only channel, and its texts stay as they are.
void write_note(TextPieces) {}
std::string_view not_found_reason(std::string_view) { return {}; }
std::string_view executable_template() { return {}; }
std::string_view current_directory() { return {}; }
OtherNames other_names(std::string_view) { return {}; }

void exit_program(std::uint8_t code)
{
    load_registers(static_cast<std::uint16_t>(0x4C00 | code), 0);
    int21();
    __builtin_unreachable();
}

bool find_host_files(std::string_view name, MatchVisitor visit, void* context)
{
    check_drive(name);
    // Each match is named by the directory part of the pattern and the
    // name the search gives.
    const DosName pattern = search_pattern(name);
    std::uint16_t directory_length = pattern.length;
    while (directory_length > 0 && pattern.text[directory_length - 1] != '\\' &&
           pattern.text[directory_length - 1] != '/' && pattern.text[directory_length - 1] != ':')
        --directory_length;
    std::uint16_t error = find_file(&pattern);
    while (error == 0) {
        DosName found = pattern;
        std::uint16_t length = directory_length;
        for (const char* at = find_data.name; *at && length < 127;) found.text[length++] = *at++;
        if (!visit({found.text, length}, context)) return true;
        error = find_file(nullptr);
    }
    if (error == 0x03) return false;
    if (not_found(error)) return true;
    fail(failure_from_dos(error));
}

void delete_host_file(std::string_view found)
{
    const DosName target = dos_name(found);
    load_registers(0x4100, 0, 0, offset_of(target.text));
    int21_or_fail();  // 05: a read-only file
}

void clear_host_screen()
{
    load_registers(0x0F00, 0);  // AH = columns, BH = page
    dos::int10();
    const std::uint8_t columns = static_cast<std::uint8_t>(regs.ax >> 8);
    const std::uint16_t page = regs.bx & 0xFF00;
    std::uint8_t last_row = dos::far_byte(0x40, 0x84);  // rows - 1 on EGA and later (BIOS data)
    if (last_row == 0) last_row = 24;
    // Scroll the whole window away, grey on black; then the cursor home.
    load_registers(0x0600, 0x0700, 0, static_cast<std::uint16_t>(last_row << 8 | (columns - 1)));
    dos::int10();
    load_registers(0x0200, page);
    dos::int10();
}

// DOS keeps the command line's text in the PSP: one piece.
int command_line_pieces() { return 1; }

std::string_view command_line_piece(int)
{
    return {reinterpret_cast<const char*>(dos_psp_tail + 1), std::min<std::uint8_t>(dos_psp_tail[0], 127)};
}

std::span<char> command_tail_room() { return tail_room; }

// DOS paths use '\\': a switch is found anywhere in the tail.
SwitchSearch switch_rule() { return SwitchSearch::Anywhere; }

ClockFields read_clock_fields()
{
    // Date and time are two calls; read the date again so that a reading
    // across midnight does not join one day's date to the next day's time.
    load_registers(0x2A00, 0);
    int21();
    dos::Registers date = regs, time;
    for (;;) {
        load_registers(0x2C00, 0);
        int21();
        time = regs;
        load_registers(0x2A00, 0);
        int21();
        if (regs.cx == date.cx && regs.dx == date.dx) break;
        date = regs;
    }
    return {date.cx, date.dx >> 8, date.dx & 0xFF, time.cx >> 8, time.cx & 0xFF, time.dx >> 8, time.dx & 0xFF};
}

}  // namespace host

namespace dos {
void start()
{
    // DOS puts the old handler back when the program ends.
    load_registers(0x2524, 0, 0, offset_of(reinterpret_cast<const void*>(&dos_critical_error_handler)));
    int21();
}
}  // namespace dos

}  // namespace talvikc::platform
