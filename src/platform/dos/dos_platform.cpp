// The platform on MS-DOS: files through DOS handles (INT 21h), the console
// through handle 1 so that it can be redirected, the screen through the
// BIOS (INT 10h), the clock from DOS.
#include <algorithm>
#include <cstddef>

#include "platform/dos/dos_calls.hpp"
#include "platform/dos/dos_start.hpp"
#include "platform/platform.hpp"
#include "platform/shared/clock_text.hpp"
#include "platform/shared/command_tail_builder.hpp"
#include "platform/shared/console.hpp"
#include "platform/shared/host.hpp"

// Filled by the start-up code.
extern "C" {
std::uint8_t dos_psp_tail[128];  // PSP:80h..FFh, the command tail's length and text
void dos_critical_error_handler();
}

namespace talvikc::platform {
namespace {

using dos::int21;
using dos::offset_of;
using dos::Registers;

constexpr std::uint16_t kStdin = 0, kStdout = 1;

// DOS error codes, as the program reports them.
Failure failure_from_dos(std::uint16_t error)
{
    switch (error) {
    case 0x02: case 0x12: return Failure::FileNotFound;
    case 0x03: return Failure::PathNotFound;
    case 0x04: return Failure::TooManyFiles;
    case 0x06: return Failure::BadFileNameOrNumber;
    case 0x0F: case 0x15: case 0x53: return Failure::DeviceUnavailable;
    case 0x20: case 0x21: return Failure::PermissionDenied;
    default: return Failure::PathFileAccessError;
    }
}

// An INT 21h call whose failure ends the run with the DOS error's text.
void int21_or_fail(Registers& r)
{
    if (int21(r)) fail(failure_from_dos(r.ax));
}

// Whether a handle is the console device for input (bit 0) or output (bit 1).
bool is_console(std::uint16_t handle, std::uint16_t bit)
{
    Registers r;
    r.ax = 0x4400;
    r.bx = handle;
    if (int21(r)) return false;
    return (r.dx & 0x80) != 0 && (r.dx & bit) != 0;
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

// A drive letter that DOS does not know is "Device unavailable", whatever
// the call that meets it would have said. Asking for the drive's free space
// tells: AX = FFFFh for no such drive (and, with the critical-error handler
// failing the call, for a drive that is not ready).
void check_drive(std::string_view name)
{
    if (name.size() < 2 || name[1] != ':') return;
    Registers r;
    r.ax = 0x3600;
    r.dx = static_cast<std::uint8_t>((name[0] | 0x20) - 'a' + 1);
    int21(r);
    if (r.ax == 0xFFFF) fail(Failure::DeviceUnavailable);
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
    Registers r;
    r.ax = 0x1A00;
    r.dx = offset_of(&find_data);
    int21(r);
    do {
        r = Registers{};
        if (pattern) {
            r.ax = 0x4E00;
            r.cx = 0;  // normal files; read-only and archive ones match anyway
            r.dx = offset_of(pattern->text);
            pattern = nullptr;
        } else {
            r.ax = 0x4F00;
        }
        if (int21(r)) return r.ax;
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
bool seek(host::Handle handle, std::uint32_t offset, Registers& r)
{
    r.ax = 0x4200;
    r.bx = static_cast<std::uint16_t>(handle);
    r.cx = static_cast<std::uint16_t>(offset >> 16);
    r.dx = static_cast<std::uint16_t>(offset);
    return int21(r);
}

void seek_to(host::Handle handle, std::uint32_t offset)
{
    Registers r;
    if (seek(handle, offset, r)) fail(failure_from_dos(r.ax));
}

// Closes the handle; true when DOS refused (AX: the error).
bool close_handle(host::Handle handle, Registers& r)
{
    r.ax = 0x3E00;
    r.bx = static_cast<std::uint16_t>(handle);
    return int21(r);
}

// Writes at the current position; a write of 0 bytes cuts the file there.
// Gives how many bytes DOS took, or the DOS error with carry set.
bool write_handle(std::uint16_t handle, const void* bytes, std::uint16_t size, Registers& r)
{
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = size;
    r.dx = offset_of(bytes);
    return int21(r);
}

// Open modes: access in bits 0-2, sharing in bits 4-6.
constexpr std::uint8_t kRead = 0x00, kWrite = 0x01, kReadWrite = 0x02, kDenyNone = 0x40;

// A call that opens or creates the file `name` and gives a handle; gives 0
// and the handle, or the DOS error.
std::uint16_t handle_call(Registers r, const DosName& name, std::uint16_t& handle)
{
    r.dx = offset_of(name.text);
    if (int21(r)) return r.ax;
    handle = r.ax;
    return 0;
}

// One open attempt with the access and sharing bits of `mode`.
std::uint16_t try_open(const DosName& name, std::uint8_t mode, std::uint16_t& handle)
{
    return handle_call({static_cast<std::uint16_t>(0x3D00 | mode)}, name, handle);
}

// Creates a normal file: function 3Ch empties an existing one, 5Bh refuses it.
std::uint16_t try_create(const DosName& name, std::uint8_t function, std::uint16_t& handle)
{
    return handle_call({static_cast<std::uint16_t>(function << 8)}, name, handle);
}

bool refused(std::uint16_t error) { return error == 0x05 || error == 0x0C || error == 0x20; }

char tail_buffer[127];

}  // namespace

// Standard output through DOS handle 1, so that it can be redirected.
void console_write(std::string_view text)
{
    Registers r;
    // A write of 0 bytes would cut a redirected file; a console that
    // refuses leaves nobody to tell.
    if (!text.empty()) write_handle(kStdout, text.data(), static_cast<std::uint16_t>(text.size()), r);
}

const std::string_view kConsoleLineEnd = "\r\n";

// ---------------------------------------------------------------------------
// The raw file operations beneath the shared file table

namespace host {

Handle open_host_file(std::string_view name, FileKind kind, Access& granted)
{
    check_drive(name);
    const DosName dos = dos_name(name);
    std::uint16_t handle = 0, error = 0;
    // Access and sharing asked for by each kind, in FileKind's order.
    static constexpr std::uint8_t kModes[] = {kRead, kWrite, kReadWrite, kRead | kDenyNone,
                                              kReadWrite | kDenyNone};
    std::uint8_t mode = kModes[static_cast<int>(kind)];
    if (kind == FileKind::TextOutput) {
        error = try_create(dos, 0x5B, handle);
    } else {
        error = try_open(dos, mode, handle);
        // Binary: read and write, else write alone, else read alone.
        while (kind == FileKind::Binary && refused(error) && mode != kRead) {
            mode = mode == kReadWrite ? kWrite : kRead;
            error = try_open(dos, mode, handle);
        }
        if (error == 0x02 && kind != FileKind::TextInput) {
            mode = kReadWrite;  // a created file is open for both
            error = try_create(dos, 0x3C, handle);
        }
    }
    if (error != 0) fail(failure_from_dos(error));
    // Access bits 0, 1, 2 (read, write, both) become Access 1, 2, 3.
    granted = static_cast<Access>((mode & 0x07) + 1);
    return handle;
}

std::uint32_t read_host_file(Handle handle, std::uint32_t offset, std::span<std::uint8_t> bytes)
{
    seek_to(handle, offset);
    std::uint16_t done = 0;
    const auto size = static_cast<std::uint16_t>(bytes.size());
    while (done < size) {
        Registers r;
        r.ax = 0x3F00;
        r.bx = static_cast<std::uint16_t>(handle);
        r.cx = static_cast<std::uint16_t>(size - done);
        r.dx = offset_of(bytes.data() + done);
        int21_or_fail(r);
        if (r.ax == 0) break;
        done = static_cast<std::uint16_t>(done + r.ax);
    }
    return done;
}

void write_host_file(Handle handle, std::uint32_t offset, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) return;  // DOS would take a write of 0 bytes as "cut here"
    seek_to(handle, offset);
    Registers r;
    const auto size = static_cast<std::uint16_t>(bytes.size());
    if (write_handle(static_cast<std::uint16_t>(handle), bytes.data(), size, r)) fail(failure_from_dos(r.ax));
    if (r.ax < size) fail(Failure::DiskFull);
}

std::uint32_t host_file_length(Handle handle)
{
    Registers r;
    r.ax = 0x4202;  // to the end, which gives the length
    r.bx = static_cast<std::uint16_t>(handle);
    int21_or_fail(r);
    return static_cast<std::uint32_t>(r.dx) << 16 | r.ax;
}

void close_host_file(Handle handle)
{
    Registers r;
    if (close_handle(handle, r)) fail(failure_from_dos(r.ax));
}

void abandon_host_file(Handle handle, std::uint32_t keep, std::uint32_t offset, std::span<const std::uint8_t> put_back)
{
    Registers r;
    if (!put_back.empty() && !seek(handle, offset, r))
        write_handle(static_cast<std::uint16_t>(handle), put_back.data(), static_cast<std::uint16_t>(put_back.size()), r);
    // A write of 0 bytes cuts the file at the current position.
    if (keep != kKeepWhole && !seek(handle, keep, r)) write_handle(static_cast<std::uint16_t>(handle), nullptr, 0, r);
    close_handle(handle, r);
}

std::uint32_t report_location(std::uintptr_t caller)
{
    return static_cast<std::uint32_t>(dos::code_segment()) << 16 | static_cast<std::uint16_t>(caller);
}

bool console_is_interactive() { return is_console(kStdin, 1) && is_console(kStdout, 2); }

void wait_for_key()
{
    Registers r;
    r.ax = 0x0C08;  // empty the keyboard buffer, then read a key without echo
    int21(r);
    if ((r.ax & 0xFF) == 0) {  // an extended key: its scan code follows
        r.ax = 0x0800;
        int21(r);
    }
}

void exit_program(std::uint8_t code)
{
    Registers r;
    r.ax = static_cast<std::uint16_t>(0x4C00 | code);
    int21(r);
    __builtin_unreachable();
}

}  // namespace host

namespace dos {
void start()
{
    // DOS puts the old handler back when the program ends.
    Registers r;
    r.ax = 0x2524;
    r.dx = offset_of(reinterpret_cast<const void*>(&dos_critical_error_handler));
    int21(r);
}
}  // namespace dos

// ---------------------------------------------------------------------------
// The services that differ from the host build

std::string_view command_tail()
{
    TALVIKC_NOTE_CALLER();
    CommandTailBuilder builder(tail_buffer, sizeof tail_buffer);
    const std::uint8_t length = std::min<std::uint8_t>(dos_psp_tail[0], 127);
    for (std::uint8_t i = 0; i < length; ++i) builder.push(static_cast<char>(dos_psp_tail[1 + i]));
    return builder.text();
}

SwitchSearch switch_search() { return SwitchSearch::Anywhere; }

bool file_exists(std::string_view name)
{
    TALVIKC_NOTE_CALLER();
    check_drive(name);
    const DosName pattern = search_pattern(name);
    const std::uint16_t error = find_file(&pattern);
    if (error == 0) return true;
    if (not_found(error)) return false;
    fail(failure_from_dos(error));
}

void delete_file(std::string_view name)
{
    TALVIKC_NOTE_CALLER();
    check_drive(name);
    // Every match is deleted; the names come from a directory search, so
    // each is put behind the directory part of the pattern.
    const DosName pattern = search_pattern(name);
    std::uint16_t directory_length = pattern.length;
    while (directory_length > 0 && pattern.text[directory_length - 1] != '\\' &&
           pattern.text[directory_length - 1] != '/' && pattern.text[directory_length - 1] != ':')
        --directory_length;
    std::uint16_t error = find_file(&pattern);
    if (error != 0) fail(failure_from_dos(error));
    do {
        DosName target = pattern;
        const char* found = find_data.name;
        std::uint16_t length = directory_length;
        while (*found && length < 127) target.text[length++] = *found++;
        target.text[length] = '\0';
        Registers r;
        r.ax = 0x4100;
        r.dx = offset_of(target.text);
        int21_or_fail(r);  // 05: a read-only file
        error = find_file(nullptr);
    } while (error == 0);
}

ClockReading read_clock()
{
    // Date and time are two calls; read the date again so that a reading
    // across midnight does not join one day's date to the next day's time.
    Registers date{0x2A00}, time, again;
    int21(date);
    for (;;) {
        time = {0x2C00};
        int21(time);
        again = {0x2A00};
        int21(again);
        if (again.cx == date.cx && again.dx == date.dx) break;
        date = again;
    }
    return make_clock_reading({date.cx, date.dx >> 8, date.dx & 0xFF, time.cx >> 8, time.cx & 0xFF,
                               time.dx >> 8, time.dx & 0xFF});
}

void clear_screen()
{
    Registers mode;
    mode.ax = 0x0F00;  // AH = columns, BH = page
    dos::int10(mode);
    const std::uint8_t columns = static_cast<std::uint8_t>(mode.ax >> 8);
    std::uint8_t last_row = dos::bios_data_byte(0x84);  // rows - 1 on EGA and later
    if (last_row == 0) last_row = 24;
    Registers scroll;
    scroll.ax = 0x0600;  // scroll the whole window away
    scroll.bx = 0x0700;  // grey on black
    scroll.cx = 0;
    scroll.dx = static_cast<std::uint16_t>(last_row << 8 | (columns - 1));
    dos::int10(scroll);
    Registers cursor;
    cursor.ax = 0x0200;
    cursor.bx = static_cast<std::uint16_t>(mode.bx & 0xFF00);
    cursor.dx = 0;
    dos::int10(cursor);
    console_at_line_start();
}

}  // namespace talvikc::platform
