// Everything an operating system must give TALVIKC, as one list: the raw
// facts of files, names, the console, the command line and the clock.
// Each OS layer (posix/, dos/, win32/, and the tests' memory platform)
// implements this header and nothing else, and the build chooses one;
// shared/ builds the whole of platform.hpp on top of it, with the
// file-number table, text buffering, the console's column rule, the
// command tail's rules, the rounding of the clock and the failure report.
// To add an OS, read this header top to bottom and write a layer against
// it (docs/architecture.md lists what else a new host writes).
//
// Failures: an operation that fails ends the run through fail() at the
// point of failure, with the Failure its host's error maps to; none of
// them returns an error. The exception is abandon_host_file, which runs on
// the way out after a failure and must not fail again.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/platform.hpp"

namespace talvikc::platform {

// Given back to the OS layers by shared/: the failure report of
// fatal_error for the platform call in progress. Prints the report,
// abandons every open file (text files cut back to their last whole line),
// pauses on an interactive console, ends with exit code 255.
[[noreturn]] void fail(Failure failure);

// The same, for a failure that the shared code or the host found itself
// rather than the OS: `why` follows the report as a note, where the host
// takes notes. The pieces live until this call ends, which it never does.
[[noreturn]] void fail_noting(Failure failure, TextPieces why);

// Given back too: a host that tried `name` (as typed) again after a wait,
// because another program held it, and got past it says so here, for the
// log (take_file_waited_for).
void waited_for_file(std::string_view name);

namespace host {

// ---------------------------------------------------------------------------
// Files

// A host's own handle of an open file, as a number wide enough for every
// host's kind: a POSIX descriptor, a DOS handle, a Win32 HANDLE (which is
// pointer-sized). Each layer gives back only what its open gave it.
using Handle = std::uintptr_t;

// The access an open was granted.
enum class Access : std::uint8_t { Read = 1, Write = 2, ReadWrite = 3 };
constexpr bool can_read(Access access) { return (static_cast<int>(access) & 1) != 0; }
constexpr bool can_write(Access access) { return (static_cast<int>(access) & 2) != 0; }

// Opens the file `name` (never empty) for `kind` as FileKind describes it,
// creating a missing file where the kind does, with Binary's fall-backs
// from read and write to write alone to read alone. Gives the handle and
// sets `granted`. Fails with the texts that open_file lists; a file that
// another program holds against the open is PermissionDenied.
//
// Sharing is the host's: DOS takes FileKind's modes as they are; a host
// without a compatibility mode (Win32's share modes) lets others read a
// text file alone and read and write every other kind, Binary included,
// so that nodes share LASTCALL.FD and TALVIKC.EXE as on a host without
// sharing, and may try a held file again for a short, bounded time first
// (a virus scanner holds a file it checks for a moment); a host without
// sharing takes no lock.
Handle open_host_file(std::string_view name, FileKind kind, Access& granted);

// A read or write that the access granted at the open does not allow ends
// the run here, with Path/File access error; the host may name the file
// and the refusal that left it without that access.
[[noreturn]] void fail_without_access(Handle handle);

// Reads at `offset` until `bytes` is full or the file ends; gives how many
// bytes came (fewer only at the end of the file).
std::uint32_t read_host_file(Handle handle, std::uint32_t offset, std::span<std::uint8_t> bytes);

// Writes all of `bytes` at `offset`, extending the file as needed; a disk
// that takes fewer is DiskFull. What lies between the old end and `offset`
// is the host's to fill: shared/ writes zeros there itself.
void write_host_file(Handle handle, std::uint32_t offset, std::span<const std::uint8_t> bytes);

// The file's length in bytes.
std::uint32_t host_file_length(Handle handle);

// Makes what was written to the file durable: on the disk, where a power
// cut cannot take it back, before the call returns. A disk that cannot
// take it is a failed write.
void sync_host_file(Handle handle);

// Closes the file; what the host still holds is written first, and a
// close that cannot write it is a failed write.
void close_host_file(Handle handle);

// After a failure: writes `put_back` at `offset` (the old bytes of a write
// that failed), cuts the file to `keep` bytes when it is longer (a shrink
// needs no free space) unless `keep` is kKeepWhole, then closes it. Errors
// are ignored: the run is ending with a report already.
inline constexpr std::uint32_t kKeepWhole = 0xFFFFFFFF;
void abandon_host_file(Handle handle, std::uint32_t keep, std::uint32_t offset, std::span<const std::uint8_t> put_back);

// ---------------------------------------------------------------------------
// Names

// A directory search, as file_exists describes it: calls visit(found,
// context) for each normal or read-only file that `name` matches (not
// hidden, not system, not a directory; '*' and '?' are wildcards in the
// last component, and an empty last component matches every file), until
// visit gives false. `found` names the file as delete_host_file takes it;
// it is valid during the call alone. Gives false when a directory on the
// way is missing or is a file, true otherwise (with or without a match).
// A name the host rejects outright (a drive that does not exist, a
// malformed name) is a failure: a drive letter names a drive on DOS and
// Windows, and DeviceUnavailable where there is none; a host without
// drives refuses every drive letter.
//
// Letter case is the host's to ignore: DOS and Windows find any case
// themselves; a host whose names have case finds the name as DOS would.
using MatchVisitor = bool (*)(std::string_view found, void* context);
bool find_host_files(std::string_view name, MatchVisitor visit, void* context);

// Deletes one file that find_host_files found; a read-only file is
// PathFileAccessError.
void delete_host_file(std::string_view found);

// ---------------------------------------------------------------------------
// Console

// Bytes to standard output as they are. A console that refuses them leaves
// nobody to tell: that is no failure.
void write_console(std::string_view bytes);

// Bytes of outside origin to standard output (see print_outside_line).
// Where standard output is the console: bytes from PCBoard's files as the
// characters of code page 437 that the DOS screen draws for them (a '?'
// where the console has no such character), typed bytes with those that
// a terminal would act on escaped (\ooo) or drawn as their glyphs; one
// column a byte but for an escape. Elsewhere, the bytes as they are. A
// host that takes the console's kind from its first look (clearing the
// screen) makes no further call to tell it.
void write_console_outside(std::string_view bytes, TextOrigin origin);

// The host's line end on the console (files always get CR LF): CR LF on
// DOS and Windows, LF on a POSIX host.
extern const std::string_view kConsoleLineEnd;

// Clears the screen and puts the cursor at the top left, where standard
// output is a screen; elsewhere nothing.
void clear_host_screen();

// Whether standard input and standard output are both the console, so
// that a failure report may wait for a key.
bool console_is_interactive();

// Shows what is held for the console, discards typed-ahead keys and waits
// for one key, without echo.
void wait_for_key();

// ---------------------------------------------------------------------------
// The command line

// The command line after the program name as the host hands it over, in
// pieces that shared/ joins with one blank each: on DOS one piece, the
// text that DOS keeps for the program; on Windows one piece, the command
// line as Windows keeps it, after the program's name, in the bytes of the
// OEM code page (the bytes a batch file hands the DOS program); on a
// POSIX host one per argument.
int command_line_pieces();
std::string_view command_line_piece(int index);

// Room for the joined command tail: as much as the host can pass on. A
// longer tail ends the run with BadFileName.
std::span<char> command_tail_room();

// How a switch such as "/IN" is found in the tail on this host: anywhere
// on DOS, at a word's start where paths may hold '/' (POSIX, Windows).
SwitchSearch switch_rule();

// ---------------------------------------------------------------------------
// The clock

// One reading of the local clock's fields, with no time zone arithmetic.
// Date and time come from the same moment: a reading across midnight never
// joins one day's date to the next day's time.
struct ClockFields {
    int year, month, day;      // 1980-2099 on DOS, anything 0-9999 elsewhere
    int hour, minute, second;  // 0-23, 0-59, 0-59 (60 for a leap second)
    int hundredths;            // 0-99
};
ClockFields read_clock_fields();

// ---------------------------------------------------------------------------
// Notes

// kTakesNotes of platform.hpp, a fact of the build: whether the host has a
// channel for notes beside the console (standard error).

// One note, where kTakesNotes: the program's name as the host's tools
// prefix it, the text and the console's line end, on that channel, after
// what is held for the console. A reason from the OS is in the OS's own
// words (strerror, FormatMessage).
void write_note(TextPieces text);

// Why find_host_files matched no file for `name`, in the host's words.
std::string_view not_found_reason(std::string_view name);

// See executable_template in platform.hpp.
std::string_view executable_template();

// See current_directory and other_names in platform.hpp. Both are for
// notes alone: a host call that fails gives "cannot tell" (empty, no other
// names), never a failure of the run.
std::string_view current_directory();
OtherNames other_names(std::string_view name);

// ---------------------------------------------------------------------------
// Ending

// The location that a failure report shows for `caller` (a return address
// in the program), as the high and low halves of hhhh:hhhh.
std::uint32_t report_location(std::uintptr_t caller);

// After the failure report on the console: the host's own account of the
// failure, where it has one (the file as found and the OS's reason, which
// the report's fixed texts do not give); nothing on a host without one.
void explain_failure();

// Shows what is held for the console and ends the program.
[[noreturn]] void exit_program(std::uint8_t code);

}  // namespace host
}  // namespace talvikc::platform
