// The operating-system services TALVIKC uses, and nothing else of the OS.
//
// Files are addressed by small file numbers, so that the core holds no
// host handle and every open file can be found again by the failure
// report; names are DOS-style text, because the command tail and the
// BBS's own batch files spell them that way on every host; and a failure
// the program does not test for ends the run at once through fatal_error
// with one of a fixed set of texts, which sysops know from the console and
// the man page. shared/ implements all of this header over the one list of
// raw operations in shared/host.hpp, which each build takes from exactly
// one OS layer (posix/, dos/ or win32/; the tests add one in memory).
//
// Conventions for every operation below:
// - Names are single-byte text, taken as given (the command tail is already
//   upper-cased). Both '\' and '/' separate directories where the host
//   allows it.
// - Positions count from 1: position p of a file opened with record length
//   r addresses byte (p - 1) * r. Offsets into buffers count from 0.
// - An operation that fails ends the program through fatal_error; none of
//   them returns an error. The report names the location of the
//   call into this interface that failed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "text/text_pieces.hpp"

namespace talvikc::platform {

// Failures that end a run through fatal_error, with their fixed texts.
enum class Failure : std::uint8_t {
    FileNotFound,
    PathNotFound,
    PermissionDenied,     // another program's sharing mode or lock refuses us
    PathFileAccessError,  // any other refusal (read-only file, ...)
    TooManyFiles,
    BadFileName,          // a malformed name
    BadFileNameOrNumber,  // no name at all, or a file number not open
    DeviceUnavailable,    // a drive that does not exist
    BadRecordNumber,      // a position below 1
    InputPastEndOfFile,
    DiskFull,
    BadFileFormat,        // an executable the hand-off store cannot use
};

inline constexpr std::string_view kFailureTexts[] = {
    "File not found",    "Path not found",         "Permission denied",       "Path/File access error",
    "Too many files",    "Bad file name",          "Bad file name or number", "Device unavailable",
    "Bad record number", "Input past end of file", "Disk full",               "Bad file format",
};

constexpr std::string_view failure_text(Failure failure) { return kFailureTexts[static_cast<int>(failure)]; }

// ---------------------------------------------------------------------------
// Command line

// The command line after the program name, as the program works on it:
// leading blanks removed, a-z turned into A-Z (no other byte changes), cut
// before the first carriage return or NUL; trailing blanks stay. A blank is
// the byte 0x20 alone. Formed once, at start-up; the text lives until the
// program ends.
std::string_view command_tail();

// How a switch such as "/IN" is found in the command tail. MS-DOS paths use
// '\', so a plain search anywhere in the tail is safe there; on a host whose
// paths are full of '/', a switch must begin a word.
enum class SwitchSearch : std::uint8_t { Anywhere, WordStart };
SwitchSearch switch_search();

// The same bytes of the command line as the user typed them, before the
// letters were upper-cased, for a note that names a path as it is spelled
// on the disk: `part` is a piece of command_tail() (a path split off it);
// anything else comes back as it is. Notes alone need it: as_typed, below,
// asks for it only where the host takes notes.
std::string_view typed_part(std::string_view part);

// ---------------------------------------------------------------------------
// Files

// What a file is opened for. Every kind but TextInput creates a missing file
// empty. Sharing: "compatibility" is MS-DOS's default mode, "deny none" lets
// other programs keep the file open for reading and writing meanwhile.
enum class FileKind : std::uint8_t {
    TextInput,         // read; compatibility. read_chars.
    TextOutput,        // write; compatibility; the file is created new and
                       // must not exist yet (a symbolic link is never
                       // followed). write_text.
    Binary,            // read and write, else write alone, else read alone
                       // (the first access granted; a file that another
                       // program holds is PermissionDenied at once);
                       // compatibility.
    RecordsRead,       // read; deny none.
    RecordsReadWrite,  // read and write; deny none.
};

// A directory search: true when the name matches a normal or read-only file
// (not hidden, not system, not a directory). '*' and '?' are wildcards in
// the last component; an empty last component (an empty name, or one ending
// in '\' or '/') matches any such file. A missing directory on the way gives
// false. A name the host rejects outright (a drive that does not exist, a
// malformed name) is a failure.
bool file_exists(std::string_view name);

// The lowest file number from 1 that is not open; TooManyFiles when all are.
int free_file_number();

// Opens name as file number `number` for `kind`, in records of
// `record_length` bytes (1 or more; the positions of read_record and
// write_record count in them). An empty name gives BadFileNameOrNumber, a
// number already open the same. Refusals map to FileNotFound,
// PathNotFound, PermissionDenied, PathFileAccessError, TooManyFiles,
// BadFileName, DeviceUnavailable.
void open_file(std::string_view name, int number, FileKind kind, std::int32_t record_length = 1);

// Reads bytes.size() bytes at `position` (in records of the file's length)
// and returns how many of them the file held. What the file lacks reads as
// zero bytes, with no error; the file does not change. The current byte
// moves to just past the bytes asked for. A position below 1, or one
// beyond the 4 GiB that a file can hold, gives BadRecordNumber.
std::uint32_t read_record(int number, std::int32_t position, std::span<std::uint8_t> bytes);

// Writes bytes at `position`; a write past the end extends the file (the
// bytes between the old end and the write are the host's to fill). The
// current byte moves past the bytes written. All bytes are written or the
// run ends (DiskFull when the disk takes fewer).
void write_record(int number, std::int32_t position, std::span<const std::uint8_t> bytes);

// The next bytes.size() bytes of a TextInput file, exactly as stored;
// InputPastEndOfFile when fewer are left.
void read_chars(int number, std::span<std::uint8_t> bytes);

// The length of an open file in bytes.
std::int32_t file_length(int number);

// Appends text to a TextOutput file, then a line end (0x0D 0x0A) if asked.
// Lines have no width limit. A line is in the file once its line end is
// written; a failure to write it (DiskFull, ...) shows there. A run that
// ends through fatal_error leaves the file with its whole lines alone: a
// line that was only partly written is cut off again.
enum class LineEnd : bool { No = false, Yes = true };
void write_text(int number, std::string_view text, LineEnd line_end);

// Deletes every file that name matches, as file_exists matches it.
// FileNotFound when none does; PathFileAccessError for a read-only file.
void delete_file(std::string_view name);

// Makes every record written to the file so far durable: on the disk,
// where a power cut cannot take it back, before the call returns. Without
// it a host may keep written data in memory for a while after the program
// has ended, and write the files of a run to the disk in any order. A disk
// that cannot take the data is a failed write. (Text that write_text still
// holds is not included: close a text file to put it on the disk.)
void commit_file(int number);

// Writes pending data and closes the file. A number that is not open is
// ignored. A close that cannot write what was pending is a failed write.
void close_file(int number);

// ---------------------------------------------------------------------------
// Clock

// One reading of the local clock, with no time zone arithmetic applied.
// date_text is mm-dd-yyyy. time_text is hh:mm:ss, 24-hour, rounded to the
// nearest second: hundredths of 50 or more add a second, carrying into
// minutes and hours, so 23:59:59.50 reads 24:00:00 with the same date.
struct ClockReading {
    std::array<char, 10> date_text;
    std::array<char, 8> time_text;
};
ClockReading read_clock();

// ---------------------------------------------------------------------------
// Console

// Clears the screen and puts the cursor at the top left.
void clear_screen();

// Sounds the console bell: byte 0x07 on standard output.
void beep();

// Console lines are 80 columns wide: a text that does not fit the rest of
// the current line starts a new one, unless the line is still empty. A text
// longer than a line runs on over the next lines.
void print_line(TextPieces text);
void print_line(const char* text);  // a text that is one literal
void print_line();                  // an empty line

// Where a text that prints comes from, when it is not the program's own:
// PCBoard's files (a caller's name and city, in the DOS code page, typed
// by callers), or the command line (a name a user typed, in the host's
// own characters).
enum class TextOrigin : std::uint8_t { BoardFile, Typed };

// Prints a line as print_line does, of `before`, `outside` and `after`,
// where `outside` is text of outside origin. On the console, it is shown
// and never obeyed: its bytes from PCBoard's files as the characters the
// DOS screen draws for them, a typed name with its control bytes made
// harmless (see host::write_console_outside), each byte in one column, so
// that the line keeps its layout. Where standard output is a file or a
// pipe, every byte goes as it is.
void print_outside_line(std::string_view before, std::string_view outside, TextOrigin origin,
                        std::string_view after = {});

// Prints a number as one text, a blank or minus sign, the decimal digits
// and a blank, then a line end: 7 gives " 7 ", -12 gives "-12 ".
void print_number_line(std::int32_t value);

// ---------------------------------------------------------------------------
// Notes beside the console

// Whether the host has a channel for notes beside the console: a fact of
// the build, which sets TALVIKC_TAKES_NOTES for each host (false for DOS).
// Where it has none, a note is not even formed, so that the notes, their
// texts and the work of making them cost the DOS program nothing.
inline constexpr bool kTakesNotes = TALVIKC_TAKES_NOTES;

// One line for the sysop on the host's own channel for diagnostics, beside
// the console: which file or word lies behind what the run did, where the
// console's fixed texts do not say. On a Unix or Windows host it goes to
// standard error; on DOS, whose console is the only channel and whose
// texts stay exactly as they are, nowhere.
void take_note(TextPieces text);

[[gnu::always_inline]] inline std::string_view as_typed(std::string_view part)
{
    return kTakesNotes ? typed_part(part) : part;
}

[[gnu::always_inline]] inline void note(TextPieces text)
{
    if (kTakesNotes) take_note(text);
}

// Why file_exists found no file for `name`, in the host's words (no such
// file, a directory in its place, ...), for a note.
std::string_view not_found_reason(std::string_view name);

// A note that file_exists found no file for `name`: the name as typed and
// the host's reason.
[[gnu::always_inline]] inline void note_not_found(std::string_view name)
{
    if (kTakesNotes) take_note({typed_part(name), ": ", not_found_reason(name)});
}

// The file that the host waited for since the last call, because another
// program held it for a moment and a try after a short wait got past it
// (a virus scanner's look at a file just written): the name as typed,
// for the log to say so; empty when it waited for none. Hosts that never
// wait (DOS, POSIX) give nothing.
std::string_view take_file_waited_for();

// Where the host keeps the installed template of TALVIKC.EXE, to be copied
// into a node directory that lacks one; empty where it keeps none.
std::string_view executable_template();

// The current directory as the host names it, ending in the host's
// separator ("/srv/bbs/NODE1/"), for a note that says which directory's
// file a run read; empty where the host cannot tell. Notes alone ask.
std::string_view current_directory();

// Whether other names lead to the file `name`: further hard links to it
// (`links` counts them all), or `name` itself a symbolic link (a reparse
// point on Windows), so that nodes in other directories may share it.
// Notes alone ask; a host that cannot tell says none.
struct OtherNames {
    std::uint32_t links = 1;
    bool symbolic_link = false;
    constexpr bool any() const { return links > 1 || symbolic_link; }
};
OtherNames other_names(std::string_view name);

// ---------------------------------------------------------------------------
// Ending the program

// Closes every file (writing what is pending) and ends with exit code 0.
[[noreturn]] void end_program();

// The report of a failure the program does not test for. Prints on the
// console a line end, the failure text, " in ", "module ", "TALVIKC", a
// blank, " at address ", the failing call's location as hhhh:hhhh, a line
// end. Closes every file. When standard input and output are both the
// console it then prints a line end and "Hit any key to return to system",
// discards typed-ahead keys, waits for one key (no echo) and prints a line
// end. Ends with exit code 255. Nothing of it goes to any file.
[[noreturn]] void fatal_error(Failure failure);

// The same, for a failure that the program found itself (a file that is not
// what it is named): `why` follows the report as a note, naming the file and
// the reason.
[[noreturn]] void fatal_error_noted(Failure failure, TextPieces why);
[[noreturn, gnu::always_inline]] inline void fatal_error(Failure failure, TextPieces why)
{
    if (kTakesNotes) fatal_error_noted(failure, why);
    fatal_error(failure);
}

}  // namespace talvikc::platform
