// Builders for the small binary files of a BBS directory, written from the
// record layouts the program reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvikc::e2e {

using Bytes = std::string;  // file contents, any byte values

// One file of a BBS directory for a test to lay out.
struct BoardFile {
    std::string name;
    Bytes bytes;
    bool read_only = false;  // no write permission bits (host runner only)
};

// A little-endian 16-bit value as two bytes.
Bytes le16(std::uint16_t value);
Bytes le32(std::uint32_t value);
std::uint16_t read_le16(const Bytes& bytes, std::size_t offset);
std::uint32_t read_le32(const Bytes& bytes, std::size_t offset);

// An MZ file whose header holds last_page_bytes and page_count and whose
// length is the load image those two describe (at least the 6 header bytes),
// filled with a recognisable pattern.
Bytes mz_image(std::uint16_t last_page_bytes, std::uint16_t page_count);

// The load image size an MZ header describes.
std::size_t mz_image_size(std::uint16_t last_page_bytes, std::uint16_t page_count);

// The usual executable for scenarios that do not look at the executable
// itself: a small well-formed image (one page of 100 bytes).
Bytes standard_exe();
inline constexpr std::size_t kStandardExeRecordOffset = 100 + 1023;

// An executable that has had its record written: the image, the 1,023
// bytes that the host zero-fills, then the record's bytes.
Bytes with_record(const Bytes& image, const Bytes& record);

// A text padded with blanks (or cut) to a field's width.
Bytes padded(const std::string& text, std::size_t width);

// PCBoard's node file: 145 bytes of pattern with the record number at 23
// and the logon minute at 52; cut to `size` bytes.
Bytes node_file(std::int16_t user_record_number, std::int16_t logon_minute, std::size_t size = 145);

// One 400-byte USERS record: name and city blank-padded (or exactly the
// bytes given when they are 25 and 24 long), the byte at 107, the word at
// 108, and a pattern everywhere else.
struct UserFields {
    std::string name;
    std::string city;
    std::uint8_t security_level = 0;
    std::int16_t times_on = 0;
};
Bytes user_record(const UserFields& user);

// A LASTCALL.FD of `size` bytes of pattern, but for the length bytes of the
// first record's two texts (at 0 and 31), which fit their fields.
Bytes lastcall_file(std::size_t size = 168);

// A hand-off record's four bytes.
Bytes handoff_bytes(std::int16_t user_record_number, std::int16_t logon_minute);

// The hand-off record an executable holds at `offset`: its four bytes, or
// four zeros when the file does not reach the record's end.
Bytes record_in(const Bytes& exe, std::size_t offset = kStandardExeRecordOffset);

// The standard executable with a record written behind it.
Bytes exe_holding(std::int16_t user_record_number, std::int16_t logon_minute);

// The texts the program prints more than once, inline so that the
// scenario tables' own texts, made from them, find them made: the usage
// block, each line ended;
inline const std::string kUsageBlock =
    "Command line parameters:\n"
    "\n"
    "TALVIKC <Path & name to your USERS file> <Path & name to LASTCALL.xx> {/IN}\n"
    "\n"
    "Where /IN is used in the $$LOGON.BAT file.\n";
// the whole command-line error output;
inline const std::string kCommandLineError =
    "\aCommand line error!\n"
    "\n"
    "The correct number parameters are missing\n"
    "\n" +
    kUsageBlock + "\n";
// the banner line, ended.
inline const std::string kBanner = "Running TALVIK Console...   Version 1.3   6/5/93\n";

// The notes of a Unix host's runs that end at exit 0 without doing their
// work, each line as standard error shows it; <DIR> stands for the run's
// directory (see the scenario table).
inline const std::string kNoPathsNote =
    "talvikc: nothing done: the command line names no paths of USERS and LASTCALL.FD (see --help)\n";
inline const std::string kVersionAloneNote =
    "talvikc: /VER shows the version alone: the rest of the command line did nothing\n";
inline const std::string kNobodyWaitingNote =
    "talvikc: <DIR>TALVIKC.EXE: nobody waiting: no logon run saved a caller here since the last logoff run; the "
    "logon run with /IN of this node saves the caller\n";
inline const std::string kNoNodeFileNote =
    "talvikc: <DIR>PCBOARD.SYS: No such file or directory: nobody saved; the logon run reads it in the node "
    "directory, where PCBoard writes it\n";
inline const std::string kShortNodeFileNote = "talvikc: <DIR>PCBOARD.SYS: too short to name a caller: nobody saved\n";
inline std::string names_nobody_note(int record, int minute)
{
    return "talvikc: <DIR>PCBOARD.SYS: names no caller on line (record " + std::to_string(record) + ", logon minute " +
           std::to_string(minute) + "): nobody saved\n";
}
// `clock`: the logon minute as hh:mm.
inline std::string replaced_note(int record, int minute, const std::string& clock)
{
    return "talvikc: <DIR>TALVIKC.EXE: replaced caller " + std::to_string(record) + " (logon minute " +
           std::to_string(minute) + ", " + clock +
           "), still waiting: that caller's logoff run never ran in this directory\n";
}
// The refusal of the wrong program as TALVIKC.EXE: what it is, why, the fix.
inline std::string wrong_program_note(const std::string& what, const std::string& why)
{
    return "talvikc: TALVIKC.EXE: " + what + " (" + why +
           "): copy the DOS TALVIKC.EXE of the release into this directory\n";
}
std::string missing_file(const std::string& label, const std::string& path);

// Log messages of the common stages of a run, for building expected logs.
using Lines = std::vector<std::string>;
Lines operator+(Lines a, const Lines& b);
Lines log_to_banner(const std::string& tail, const std::string& users = "USERS",
                    const std::string& lastcall = "LASTCALL.FD");
// Locating and reading the hand-off record:
inline const Lines kLogHandoffRead = {
    " - Checking for TALVIKC.EXE",
    " - Getting TALVIKC.EXE header info",
    " - TALVIKC.EXE closed",
    " - Calculating TALVIKC.EXE size",
    " - Getting last caller info from TALVIKC.EXE",
    " - TALVIKC.EXE closed",
};
// a logoff run's caller into LASTCALL.FD:
inline const Lines kLogTransfer = {
    " - Attempting to open USERSUSERS",
    " - Users file read and closed",
    " - Converting user info to upper/lower case",
    " - Printing user info to screen",
    " - Opening LASTCALL.FDLASTCALL.FD",
    " - Assigning variables",
    " - Calculating system time",
    " - Writing info to LASTCALL.FDLASTCALL.FD",
    " - LASTCALL.FDLASTCALL.FD closed",
};
// the record cleared, the run's end:
inline const Lines kLogFinish = {
    " - Opening & writing info to TALVIKC.EXE",
    " - TALVIKC.EXE closed",
    " - Closing log file and exiting",
};
// the last line of every run but a logoff run:
inline const std::string kLogEnded = " - Execution ended";

}  // namespace talvikc::e2e
