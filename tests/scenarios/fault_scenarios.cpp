// Faults on the host: full disks, read-only files, odd paths, odd command
// lines, huge files. Every row also checks that nothing was lost: USERS and
// PCBOARD.SYS never change, the load image of TALVIKC.EXE never changes,
// the first record of LASTCALL.FD and its bytes from 168 on never change,
// the hand-off record keeps its caller when LASTCALL.FD was not written,
// and a log ends with a whole line.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <tuple>
#include <fstream>

#include "support/fixtures.hpp"
#include "support/native_process.hpp"
#include "support/nothing_lost.hpp"
#include "scenarios/scenario.hpp"

using namespace std::string_literals;

namespace talvikc::e2e {
namespace {

const std::string kLogoff = "USERS LASTCALL.FD";
const std::string kLogon = "USERS LASTCALL.FD /IN";
const UserFields kJohn = {"JOHN SMITH", "DALLAS, TX", 7, 12};
const std::string kJohnShown = kBanner + "John Smith               \nDallas, TX              \n 7 \n 12 \n";

// An old log, in any spelling: the run's to replace.
bool is_log(std::string name)
{
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "TALVIKC.LOG";
}

// The files of the board's directory (not those below it) under their DOS
// names, as laid out and as the runs left them; the log as the runs left it.
Files board_files(const std::vector<BoardFile>& laid_out, const Outcome* o = nullptr)
{
    Files files;
    for (const BoardFile& f : laid_out) {
        if (f.name.find('/') != std::string::npos || is_log(f.name)) continue;
        if (!o) files[f.name] = f.bytes;
        else if (o->exists(f.name)) files[f.name] = o->file(f.name);
    }
    if (o && o->exists("TALVIKC.LOG")) files["TALVIKC.LOG"] = o->file("TALVIKC.LOG");
    return files;
}

// `offset`: where the executable's hand-off record starts, a fixed value
// per row rather than one worked out from the header here.
void expect_nothing_lost(const std::vector<BoardFile>& before, std::size_t offset, const Outcome& o)
{
    EXPECT_EQ(what_was_lost({board_files(before), board_files(before, &o), std::nullopt, offset}), "");
}

Scenario fault(Scenario s, std::size_t record_offset = kStandardExeRecordOffset)
{
    s.facts.needs.push_back(Fact::HostFiles);
    s.check = [files = s.files, check = s.check, record_offset](const Outcome& o) {
        expect_nothing_lost(files, record_offset, o);
        if (check) check(o);
    };
    return s;
}

// A row for the hosts with `need`, or without `lack`.
Scenario needing(Fact need, Scenario s)
{
    s.facts.needs.push_back(need);
    return s;
}
Scenario lacking(Fact lack, Scenario s)
{
    s.facts.lacks.push_back(lack);
    return s;
}

std::vector<BoardFile> caller_files(const Bytes& lastcall = lastcall_file(), bool lastcall_read_only = false)
{
    return {{"USERS", user_record(kJohn)},
            {"LASTCALL.FD", lastcall, lastcall_read_only},
            {"TALVIKC.EXE", exe_holding(1, 600)}};
}

// A sparse file of `size` bytes.
void make_sparse(const std::filesystem::path& path, std::uint64_t size)
{
    std::ofstream(path, std::ios::binary).close();
    std::filesystem::resize_file(path, size);
}

void write_at(const std::filesystem::path& path, std::uint64_t offset, const Bytes& data)
{
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

Bytes read_at(const std::filesystem::path& path, std::uint64_t offset, std::size_t size)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    Bytes out(size, '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

constexpr std::uint64_t kHuge = 3ull << 30;  // 3 GiB

}  // namespace

std::vector<Scenario> fault_scenarios()
{
    std::vector<Scenario> s;

    // A full disk at each write the program makes.
    s.push_back(fault({.name = "full_disk_at_the_log",
                       .files = caller_files(),
                       .runs = {{"USERS LASTCALL.FD /DEBUG", fatal("Disk full"), 255,
                                 "talvikc: TALVIKC.LOG: No space left on device\n"}},
                       .expect_files = {{"TALVIKC.LOG", ""}},
                       .full_disk = true}));
    // The record's write on a full disk: in a block of its own (4,000-byte
    // image), and straddling a page of the file system (3,071 bytes: the
    // record lies at 4,094 to 4,097), where the disk takes the first half of
    // the write and then is full. The write is undone, so the executable
    // keeps its image and length, and no half record is left.
    struct FullAtRecord {
        const char* name;
        Bytes image;
        std::size_t record_offset;
    };
    for (const FullAtRecord& f : {FullAtRecord{"full_disk_at_the_hand_off_record", mz_image(416, 8), 4000 + 1023},
                                  FullAtRecord{"full_disk_in_the_middle_of_the_record", mz_image(511, 6), 3071 + 1023}})
        s.push_back(fault({.name = f.name,
                           .files = {{"USERS", user_record(kJohn)},
                                     {"LASTCALL.FD", lastcall_file()},
                                     {"TALVIKC.EXE", f.image},
                                     {"PCBOARD.SYS", node_file(3, 100)}},
                           .runs = {{kLogon, kBanner + fatal("Disk full"), 255,
                                     "talvikc: TALVIKC.EXE: No space left on device\n"}},
                           .expect_files = {{"TALVIKC.EXE", f.image}},
                           .full_disk = true},
                          f.record_offset));
    s.push_back(fault({.name = "full_disk_at_the_last_caller_file",
                       .files = caller_files(""),
                       .runs = {{kLogoff, kJohnShown + fatal("Disk full"), 255,
                                 "talvikc: LASTCALL.FD: No space left on device\n"}},
                       .expect_files = {{"LASTCALL.FD", ""}},
                       .full_disk = true}));

    // Read-only files: the texts of each failure, and what stays.
    s.push_back(
        fault({.name = "read_only_old_log",
               .files = {{"TALVIKC.LOG", "old log\r\n", true}},
               .runs = {{"/DEBUG", fatal("Path/File access error"), 255, "talvikc: TALVIKC.LOG: Permission denied\n"}},
               .expect_files = {{"TALVIKC.LOG", "old log\r\n"}}}));
    {
        const Bytes held = exe_holding(4, 44);
        const std::string tail = "USERS LASTCALL.FD /IN /DEBUG";
        s.push_back(fault(
            {.name = "read_only_executable_keeps_its_record",
             .files = {{"USERS", user_record(kJohn)},
                       {"LASTCALL.FD", lastcall_file()},
                       {"TALVIKC.EXE", held, true},
                       {"PCBOARD.SYS", node_file(5, 55)}},
             .runs = {{tail, kBanner + fatal("Path/File access error"), 255,
                       "talvikc: TALVIKC.EXE: Permission denied\n"}},
             .log = log_lines(log_to_banner(tail) + kLogHandoffRead +
                              Lines{" - Checking for PCBOARD.SYS", " - Getting PCBOARD.SYS info",
                                    " - Info retrieved from PCBOARD.SYS",
                                    " - Replacing waiting caller, record 4", " - Updating TALVIKC.EXE"}),
             .expect_files = {{"TALVIKC.EXE", held}}}));
    }
    s.push_back(fault({.name = "read_only_node_file",
                       .files = {{"USERS", user_record(kJohn)},
                                 {"LASTCALL.FD", lastcall_file()},
                                 {"TALVIKC.EXE", standard_exe()},
                                 {"PCBOARD.SYS", node_file(5, 55), true}},
                       .runs = {{kLogon, kBanner + fatal("Path/File access error"), 255,
                                 "talvikc: PCBOARD.SYS: Permission denied\n"}},
                       .expect_files = {{"TALVIKC.EXE", standard_exe()}}}));
    s.push_back(fault({.name = "read_only_lastcall_keeps_the_caller",
                       .files = caller_files(lastcall_file(), true),
                       .runs = {{kLogoff, kJohnShown + fatal("Path/File access error"), 255,
                                 "talvikc: LASTCALL.FD: Permission denied\n"}},
                       .expect_files = {{"TALVIKC.EXE", exe_holding(1, 600)},
                                        {"LASTCALL.FD", lastcall_file()}}}));
    // The line on standard error names the file as found on disk, here in
    // another letter case and through a directory; on Windows, which finds
    // any case itself, as typed.
    s.push_back(fault({.name = "error_line_names_the_file_as_found",
                       .files = {{"USERS", user_record(kJohn)},
                                 {"fd/lastcall.fd", lastcall_file(), true},
                                 {"TALVIKC.EXE", exe_holding(1, 600)}},
                       .runs = {{"USERS FD/LASTCALL.FD", kJohnShown + fatal("Path/File access error"), 255,
                                 "talvikc: fd/lastcall.fd: Permission denied\n",
                                 {{Program::Windows, "talvikcw: FD/LASTCALL.FD: *\n"}}}},
                       .expect_files = {{"TALVIKC.EXE", exe_holding(1, 600)}}}));

    // Paths: what does not name a file fails the existence test; a drive
    // letter is refused; separators and letter case are the host's business.
    struct Missing {
        const char* name;
        const char* tail;
        const char* shown;
        const char* why;  // the host's reason, in the note
        const char* windows_why = "";  // where Windows gives another reason than its words for `why`
    };
    for (const Missing& m :
         {Missing{"missing_directory", "NODIR\\USERS LASTCALL.FD", "NODIR\\USERS", "No such file or directory"},
          Missing{"path_through_a_file", "USERS/USERS LASTCALL.FD", "USERS/USERS", "No such file or directory"},
          Missing{"directory_for_a_file", "SUBDIR LASTCALL.FD", "SUBDIR", "Is a directory"},
          Missing{"hidden_file", ".USERS LASTCALL.FD", ".USERS", "a hidden file (its name begins with a dot)",
                  "a hidden or system file"}}) {
        s.push_back(fault({.name = m.name,
                           .files = caller_files() + std::vector<BoardFile>{{".users", user_record(kJohn)}},
                           .runs = {{m.tail, missing_file("Users file", m.shown), 0,
                                     "talvikc: " + std::string(m.shown) + ": " + m.why + "\n",
                                     *m.windows_why ? std::vector<ProgramErrors>{{Program::Windows,
                                                                                   "talvikcw: " + std::string(m.shown) +
                                                                                       ": " + m.windows_why + "\n"}}
                                                    : std::vector<ProgramErrors>{}}},
                           .prepare = [](const std::filesystem::path& dir) {
                               std::filesystem::create_directory(dir / "SUBDIR");
                           }}));
    }
    // Several spellings of USERS on disk: the name as given wins, then its
    // lower case, then the first in byte order ('E' before 'e' before 'u').
    struct Variants {
        const char* name;
        std::vector<const char*> on_disk;
        std::size_t winner;
    };
    for (const Variants& v : {Variants{"case_variants_as_given_wins", {"users", "Users", "USERS"}, 2},
                              Variants{"case_variants_lower_case_wins", {"uSERS", "Users", "users"}, 2},
                              Variants{"case_variants_first_in_byte_order_wins", {"uSERS", "Users", "UsErS"}, 2}}) {
        std::vector<BoardFile> files = {{"LASTCALL.FD", lastcall_file()}, {"TALVIKC.EXE", exe_holding(1, 600)}};
        for (std::size_t i = 0; i < v.on_disk.size(); ++i)
            files.push_back({v.on_disk[i], user_record({"CALLER " + std::to_string(i), "DALLAS, TX", 7, 12})});
        const std::string shown = kBanner + padded("Caller " + std::to_string(v.winner), 25) +
                                  "\nDallas, TX              \n 7 \n 12 \n";
        s.push_back(fault({.name = v.name,
                           .files = files,
                           .runs = {{kLogoff, shown}},
                           .expect_files = {{"TALVIKC.EXE", exe_holding(0, 0)}}}));
    }
    // A drive letter, any from A to Z in either case, names no place on
    // a Unix host.
    for (const auto& [name, tail] : {std::pair{"drive_letter", "C:\\PCB\\USERS LASTCALL.FD"},
                                     std::pair{"drive_letter_a", "a:USERS LASTCALL.FD"},
                                     std::pair{"drive_letter_z", "z:\\USERS LASTCALL.FD"}})
        s.push_back(lacking(Fact::DriveLetters, fault({.name = name,
                                     .files = caller_files(),
                                     .runs = {{tail, fatal("Device unavailable"), 255,
                                               "talvikc: " + std::string(tail).substr(0, std::string(tail).find(' ')) +
                                                   ": a drive letter names no drive on this host: give the path as "
                                                   "the host names it\n"}}})));
    // On Windows drive letters are real: the current drive's letter with a
    // path from its current directory, a drive without the directory, and
    // a drive that does not exist (Wine has C: and Z: alone).
    s.push_back(needing(Fact::DriveLetters, fault({.name = "drive_letter_of_the_current_drive",
                                    .files = caller_files(),
                                    .runs = {{"Z:USERS z:LASTCALL.FD", kJohnShown}},
                                    .expect_files = {{"TALVIKC.EXE", exe_holding(0, 0)}}})));
    s.push_back(needing(Fact::DriveLetters, fault({.name = "drive_letter_without_the_directory",
                                    .files = caller_files(),
                                    .runs = {{"C:\\PCB\\USERS LASTCALL.FD",
                                              missing_file("Users file", "C:\\PCB\\USERS"),
                                              0,
                                              "",
                                              {{Program::Windows, "talvikcw: C:\\PCB\\USERS: *\n"}}}}})));
    s.push_back(needing(Fact::DriveLetters, fault({.name = "drive_that_does_not_exist_on_windows",
                                    .files = caller_files(),
                                    .runs = {{"users Q:\\FD\\LASTCALL.FD", fatal("Device unavailable"), 255, "",
                                              {{Program::Windows, "talvikcw: Q:\\FD\\LASTCALL.FD: *\n"}}}}})));
    s.push_back(fault({.name = "backslashes_and_letter_case",
                       .files = {{"pcb/Main/users", user_record(kJohn)},
                                 {"fd/LastCall.Fd", lastcall_file()},
                                 {"TALVIKC.EXE", exe_holding(1, 600)}},
                       .runs = {{"pcb\\main\\USERS FD/lastcall.fd", kJohnShown}},
                       .expect_files = {{"TALVIKC.EXE", exe_holding(0, 0)}},
                       .check = [](const Outcome& o) {
                           const Bytes after = o.file("fd/LastCall.Fd");
                           ASSERT_EQ(after.size(), 168u);
                           EXPECT_EQ(after.substr(84, 11), "\x0aJohn Smith");
                           EXPECT_FALSE(o.exists("fd/LASTCALL.FD")) << "a second file was made";
                       }}));

    // Command lines: the longest tail, one byte more, bytes above 127, tabs
    // and a carriage return inside an argument.
    const std::string kVersionText = "Program  - TALVIKC.EXE\nVersion  - 1.3\nCompiled - 6/5/93\n";
    s.push_back(needing(Fact::ByteNames, fault({.name = "tail_of_32767_bytes",
                                 .runs = {{"/VER " + std::string(32762, 'X'), kVersionText, 0, kVersionAloneNote}}})));
    s.push_back(needing(Fact::ByteNames, fault({.name = "tail_of_32768_bytes",
                                 .runs = {{"/VER " + std::string(32763, 'X'), fatal("Bad file name"), 255}}})));
    // Windows passes on at most 32,767 characters with the NUL at the end,
    // here "talvikcw " and the tail: all of it reaches the program.
    s.push_back(needing(Fact::OemNames, fault({.name = "longest_command_line_of_windows",
                                    .runs = {{"/DEBUG /VER " + std::string(32757 - 12, 'X'), kVersionText, 0,
                                              kVersionAloneNote}},
                                    .log = log_lines({" - Began execution with command line -> /DEBUG /VER " +
                                                          std::string(32757 - 12, 'X'),
                                                      kLogEnded})})));
    // A log line longer than the program's text buffer goes whole.
    s.push_back(fault(
        {.name = "log_line_longer_than_the_text_buffer",
         .runs = {{"/DEBUG /VER " + std::string(3000, 'X'), kVersionText, 0, kVersionAloneNote}},
         .log =
             log_lines({" - Began execution with command line -> /DEBUG /VER " + std::string(3000, 'X'), kLogEnded})}));
    // A Unix name is bytes; a Windows name is characters, which the
    // command line's bytes name in the OEM code page (437 here: C4h is
    // U+2500, E9h U+0398, stored by Wine as UTF-8).
    for (const auto& [name, on_disk, names] :
         {std::tuple{"bytes_above_127_in_a_path", "USERS\xC4\xE9", Fact::ByteNames},
          std::tuple{"oem_bytes_in_a_path", "USERS\xE2\x94\x80\xCE\x98", Fact::OemNames}}) {
        s.push_back(fault({.name = name,
                           .files = {{on_disk, user_record({"\xC4RGER \xE4", "MALM\xD6", 1, 2})},
                                     {"LASTCALL.FD", lastcall_file()},
                                     {"TALVIKC.EXE", exe_holding(1, 600)}},
                           .runs = {{"users\xC4\xE9 LASTCALL.FD",
                                     kBanner + padded("\xC4rger \xE4", 25) + "\n" + padded("Malm\xD6", 24) +
                                         "\n 1 \n 2 \n"}}}));
        s.back().facts.needs.push_back(names);
    }
    s.push_back(fault({.name = "bytes_above_127_in_the_missing_file_text",
                       .runs = {{"\xFF\xFE NOFD", missing_file("Users file", "\xFF\xFE"), 0,
                                 "talvikc: \xFF\xFE: No such file or directory\n"}}}));
    s.push_back(fault({.name = "tab_inside_a_path",
                       .files = caller_files(),
                       .runs = {{"USERS\tX LASTCALL.FD", missing_file("Users file", "USERS\tX"), 0,
                                 "talvikc: USERS\\011X: No such file or directory\n"}}}));
    s.push_back(fault({.name = "carriage_return_ends_the_tail",
                       .files = caller_files() + std::vector<BoardFile>{{"PCBOARD.SYS", node_file(3, 100)}},
                       .runs = {{"USERS LASTCALL.FD\r/IN", kJohnShown}},  // a logoff run
                       .expect_files = {{"TALVIKC.EXE", exe_holding(0, 0)}}}));

    // Huge files: a 3 GiB USERS with the caller at record 32,767 and a
    // 3 GiB LASTCALL.FD, both sparse; only their few bytes are touched.
    {
        const std::uint64_t record = 32766ull * 400;
        const Bytes lastcall_tail = "FrontDoor's own data at the very end";
        s.push_back(fault(
            {.name = "huge_users_and_lastcall_files",
             .files = {{"TALVIKC.EXE", exe_holding(32767, 600)}},
             .runs = {{kLogoff, kJohnShown}},
             .expect_files = {{"TALVIKC.EXE", exe_holding(0, 0)}},
             .check =
                 [record, lastcall_tail](const Outcome& o) {
                     EXPECT_EQ(std::filesystem::file_size(o.dir() / "USERS"), kHuge);
                     EXPECT_EQ(read_at(o.dir() / "USERS", record, 400), user_record(kJohn));
                     EXPECT_EQ(std::filesystem::file_size(o.dir() / "LASTCALL.FD"), kHuge);
                     EXPECT_EQ(read_at(o.dir() / "LASTCALL.FD", 0, 84), lastcall_file(84));
                     EXPECT_EQ(read_at(o.dir() / "LASTCALL.FD", 84, 11), "\x0aJohn Smith");
                     EXPECT_EQ(read_at(o.dir() / "LASTCALL.FD", 168, 100), Bytes(100, '\0'));
                     EXPECT_EQ(read_at(o.dir() / "LASTCALL.FD", kHuge - lastcall_tail.size(), 100), lastcall_tail);
                 },
             .prepare =
                 [record, lastcall_tail](const std::filesystem::path& dir) {
                     make_sparse(dir / "USERS", kHuge);
                     write_at(dir / "USERS", record, user_record(kJohn));
                     make_sparse(dir / "LASTCALL.FD", kHuge);
                     write_at(dir / "LASTCALL.FD", 0, lastcall_file(168));
                     write_at(dir / "LASTCALL.FD", kHuge - lastcall_tail.size(), lastcall_tail);
                 }}));
    }

    // A TALVIKC.EXE of 3 GiB (sparse) holds far more than any image: its
    // length, beyond what 31 bits hold, is still too long for the record.
    s.push_back(fault({.name = "huge_executable_is_left_alone",
                       .files = {{"USERS", user_record(kJohn)}, {"LASTCALL.FD", lastcall_file()},
                                 {"PCBOARD.SYS", node_file(3, 100)}},
                       .runs = {{kLogon, kBanner + fatal("Bad file format"), 255,
                                 wrong_program_note("a DOS program, but not this one",
                                                    "it holds data behind its load image, where the hand-off "
                                                    "record goes")}},
                       .check = [](const Outcome& o) {
                           EXPECT_EQ(std::filesystem::file_size(o.dir() / "TALVIKC.EXE"), kHuge);
                           EXPECT_EQ(read_at(o.dir() / "TALVIKC.EXE", 0, 1127), standard_exe() + Bytes(1027, '\0'));
                       },
                       .prepare = [](const std::filesystem::path& dir) {
                           make_sparse(dir / "TALVIKC.EXE", kHuge);
                           write_at(dir / "TALVIKC.EXE", 0, standard_exe());
                       }}));
    // The note names the file of the failure alone, also when its
    // descriptor had been another file's with a longer name before.
    s.push_back(fault({.name = "note_after_a_longer_name_on_the_same_descriptor",
                       .files = {{"A_DIRECTORY_WITH_A_LONG_NAME/USERS", user_record(kJohn)},
                                 {"LASTCALL.FD", lastcall_file(), true},
                                 {"TALVIKC.EXE", exe_holding(1, 600)}},
                       .runs = {{"A_DIRECTORY_WITH_A_LONG_NAME/USERS LASTCALL.FD",
                                 kJohnShown + fatal("Path/File access error"), 255,
                                 "talvikc: LASTCALL.FD: Permission denied\n"}},
                       .expect_files = {{"TALVIKC.EXE", exe_holding(1, 600)}}}));
    // A directory where the log goes: the note names it as found on disk
    // (Windows: as the program names it).
    s.push_back(fault(
        {.name = "directory_in_the_logs_place",
         .runs = {{"/DEBUG",
                   fatal("Path/File access error"),
                   255,
                   "talvikc: talvikc.log: Is a directory\n",
                   {{Program::Windows, "talvikcw: TALVIKC.LOG: *\n"}}}},
         .prepare = [](const std::filesystem::path& dir) { std::filesystem::create_directory(dir / "talvikc.log"); }}));
    // A device, a FIFO or a socket is no file: USERS linked to /dev/null
    // is missing, and the caller keeps waiting. (Links are Unix rows alone:
    // Wine deletes the target of a link it is asked to delete.)
    s.push_back(needing(Fact::ByteNames, fault({.name = "users_linked_to_a_device",
                       .files = {{"LASTCALL.FD", lastcall_file()}, {"TALVIKC.EXE", exe_holding(1, 600)}},
                       .runs = {{kLogoff, missing_file("Users file", "USERS"), 0,
                                 "talvikc: USERS: not a regular file\n"}},
                       .expect_files = {{"TALVIKC.EXE", exe_holding(1, 600)}, {"LASTCALL.FD", lastcall_file()}},
                       .prepare = [](const std::filesystem::path& dir) {
                           std::filesystem::create_symlink("/dev/null", dir / "USERS");
                       }})));
    // On Windows a device name opens a device: NUL as USERS passes Wine's
    // existence test, and the open refuses it as no file.
    s.push_back(needing(Fact::OemNames, fault({.name = "device_name_as_users",
                                    .files = caller_files(),
                                    .runs = {{"NUL LASTCALL.FD", kBanner + fatal("Path/File access error"), 255, "",
                                              {{Program::Windows, "talvikcw: NUL: a device, not a file\n"}}}},
                                    .expect_files = {{"TALVIKC.EXE", exe_holding(1, 600)}}})));
    // Lower case comes before any other spelling, for every letter: in a
    // directory "Z" with "Users" and "users", Z/USERS is "Z/users".
    s.push_back(fault({.name = "lower_case_first_for_every_letter",
                       .files = {{"Z/Users", user_record({"WRONG SPELLING", "DALLAS, TX", 7, 12})},
                                 {"Z/users", user_record(kJohn)},
                                 {"LASTCALL.FD", lastcall_file()},
                                 {"TALVIKC.EXE", exe_holding(1, 600)}},
                       .runs = {{"Z/USERS LASTCALL.FD", kJohnShown}},
                       .expect_files = {{"TALVIKC.EXE", exe_holding(0, 0)}}}));
    // A file that the run made is found by the names it looks up after:
    // the log, named as USERS too, exists once it is made.
    s.push_back(fault({.name = "a_file_made_is_found_afterwards",
                       .files = {{"LASTCALL.FD", lastcall_file()}, {"TALVIKC.EXE", standard_exe()}},
                       .runs = {{"TALVIKC.LOG LASTCALL.FD /DEBUG", kBanner, 0, kNobodyWaitingNote}},
                       .expect_files = {{"TALVIKC.EXE", exe_holding(0, 0)}}}));

    // Old logs under any letter case are one name on DOS: all are replaced,
    // and the new log is TALVIKC.LOG, not the spelling an old one had.
    // (Two spellings of one name exist on a Unix disk alone.)
    for (const auto& [name, old_logs, needs] :
         {std::tuple{"old_logs_in_two_letter_cases",
                     std::vector<BoardFile>{{"TALVIKC.LOG", "old\r\n"}, {"talvikc.log", "older\r\n"}},
                     std::vector<Fact>{Fact::ByteNames}},
          std::tuple{"old_log_in_lower_case", std::vector<BoardFile>{{"talvikc.log", "older\r\n"}},
                     std::vector<Fact>{}}}) {
        s.push_back(fault({.name = name,
                           .files = old_logs,
                           .runs = {{"/DEBUG", kCommandLineError, 0, kNoPathsNote}},
                           .log = log_lines({" - Began execution with command line -> /DEBUG", kLogEnded}),
                           .check = [](const Outcome& o) {
                               std::vector<std::string> names;
                               for (const auto& entry : std::filesystem::directory_iterator(o.dir()))
                                   names.push_back(entry.path().filename().string());
                               EXPECT_EQ(names, std::vector<std::string>{"TALVIKC.LOG"});
                           }}));
        s.back().facts.needs.insert(s.back().facts.needs.end(), needs.begin(), needs.end());
    }

    // A link planted at the log's name never sends the log elsewhere.
    s.push_back(needing(Fact::ByteNames, fault({.name = "link_at_the_log_name_is_replaced",
                       .files = {{"VICTIM", "not a log\r\n"}},
                       .runs = {{"/DEBUG", kCommandLineError, 0, kNoPathsNote}},
                       .log = log_lines({" - Began execution with command line -> /DEBUG", kLogEnded}),
                       .expect_files = {{"VICTIM", "not a log\r\n"}},
                       .check = [](const Outcome& o) {
                           EXPECT_FALSE(std::filesystem::is_symlink(o.dir() / "TALVIKC.LOG"));
                       },
                       .prepare = [](const std::filesystem::path& dir) {
                           std::filesystem::create_symlink("VICTIM", dir / "TALVIKC.LOG");
                       }})));
    s.push_back(needing(Fact::ByteNames, fault(
        {.name = "dangling_link_at_the_log_name",
         .runs = {{"/DEBUG", fatal("Path/File access error"), 255, "talvikc: TALVIKC.LOG: File exists\n"}},
         .expect_absent = {"ELSEWHERE"},
         .check = [](const Outcome& o) { EXPECT_TRUE(std::filesystem::is_symlink(o.dir() / "TALVIKC.LOG")); },
         .prepare =
             [](const std::filesystem::path& dir) {
                 std::filesystem::create_symlink("ELSEWHERE", dir / "TALVIKC.LOG");
             }})));
    return s;
}

}  // namespace talvikc::e2e
