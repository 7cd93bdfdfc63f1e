// The table of whole runs on the memory platform: each run's command
// tail, the files it starts with, and its exact results. The whole-run
// test checks each row's results; the power-cut sweep cuts the power in
// each row's run.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runs/memory_bbs.hpp"

namespace talvikc {

struct WholeRun {
    std::string name;
    std::string tail;
    std::vector<MemoryFile> files;
    std::string console;  // without the beeps
    int beeps = 0;
    std::optional<platform::Failure> failure;        // a fatal end; else an orderly one
    std::map<std::string, Bytes> changed;  // every file that differs afterwards
    int screen_clears = 1;                 // at the start; again before a caller summary
    std::string notes;                     // beside the console, one line each
    std::string writes_vanish_from;        // a host that drops this file's writes
    fake::RunInput::RivalWrite rival_write;  // another node's write before the read-back
    int clock_year = 0;                    // the clock's year; 0: the memory platform's own
};

// The run of a row, as the memory platform takes it.
inline fake::RunInput input_of(const WholeRun& row)
{
    fake::RunInput input{.tail = row.tail,
                         .files = row.files,
                         .writes_vanish_from = row.writes_vanish_from,
                         .rival_write = row.rival_write};
    if (row.clock_year != 0) input.year = row.clock_year;
    return input;
}

inline void PrintTo(const WholeRun& run, std::ostream* out) { *out << run.name; }

// `files` with `name` given `links` names in all.
inline std::vector<MemoryFile> with_links(std::vector<MemoryFile> files, const std::string& name, std::uint32_t links)
{
    for (MemoryFile& file : files)
        if (file.name == name) file.links = links;
    return files;
}

inline std::vector<WholeRun> whole_runs()
{
    // Built here rather than as globals: the fixtures' texts are globals of
    // another file, ready only once every file's globals are.
    const std::vector<MemoryFile> waiting = bbs(kExeWithJohn);
    const std::vector<MemoryFile> nobody = bbs(e2e::standard_exe());
    const std::string kJohnShown = e2e::kBanner + "John Smith               \nDallas, TX              \n 7 \n 12 \n";
    const std::vector<std::string>& kLogHandoff = e2e::kLogHandoffRead;
    const std::vector<std::string> kLogNodeRead = {" - Checking for PCBOARD.SYS", " - Getting PCBOARD.SYS info",
                                                   " - Info retrieved from PCBOARD.SYS"};
    // Another node's caller, and the log of a transfer that finds it in
    // LASTCALL.FD after its own write.
    const Bytes jane = "\x08" + e2e::padded("Jane Doe", 30) + "\x06" + e2e::padded("Bergen", 40) + e2e::le16(3) +
                       e2e::le16(4) + e2e::le16(22) + e2e::le16(0) + e2e::le32(1798057700);
    std::vector<std::string> later_caller_transfer = e2e::kLogTransfer;
    later_caller_transfer.insert(later_caller_transfer.end() - 1, " - Later caller already in LASTCALL.FDLASTCALL.FD");
    // The ignored words are logged right after the command line.
    std::vector<std::string> ignoring_log = e2e::log_to_banner("USERS LASTCALL.FD /I /DEBUG /OUT -IN");
    ignoring_log.insert(ignoring_log.begin() + 1, {" - Ignoring /I: not a switch", " - Ignoring /OUT: not a switch",
                                                    " - Ignoring -IN: not a switch"});
    // The notes that name a file of the run's directory, which the memory
    // platform calls /bbs/node1/.
    const std::string kNobodyWaiting =
        "/bbs/node1/TALVIKC.EXE: nobody waiting: no logon run saved a caller here since the last logoff run; "
        "the logon run with /IN of this node saves the caller\n";
    const auto names_nobody = [](const std::string& fields) {
        return "/bbs/node1/PCBOARD.SYS: names no caller on line (" + fields + "): nobody saved\n";
    };
    return {
        {"version", "/VER", nobody, kVersionText},
        {"version_with_debug_writes_three_lines",
         "/debug /ver",
         nobody,
         kVersionText,
         0,
         {},
         {{"TALVIKC.LOG", log_file({" - Began execution with command line -> /DEBUG /VER", " - Execution ended"})}}},
        {"one_word_is_a_command_line_error",
         "USERS",
         nobody,
         without_beeps(e2e::kCommandLineError),
         1,
         {},
         {},
         1,
         "nothing done: the command line names no paths of USERS and LASTCALL.FD (see --help)\n"},
        {"users_file_missing",
         "USERS LASTCALL.FD",
         without(nobody, "USERS"),
         without_beeps(e2e::missing_file("Users file", "USERS")),
         1,
         {},
         {},
         1,
         "USERS: no such file\n"},
        {"lastcall_file_missing",
         "USERS LASTCALL.FD",
         without(nobody, "LASTCALL.FD"),
         without_beeps(e2e::missing_file("FrontDoor file", "LASTCALL.FD")),
         1,
         {},
         {},
         1,
         "LASTCALL.FD: no such file\n"},
        {"executable_missing",
         "USERS LASTCALL.FD /IN",
         without(nobody, "TALVIKC.EXE"),
         e2e::kBanner + "Unable to locate TALVIKC.EXE!\n\nTALVIKC.EXE must be located in your PCBoard directory.\n",
         3,
         {},
         {},
         1,
         "TALVIKC.EXE: no such file; copy the installed template /usr/share/talvikc/TALVIKC.EXE here\n"},
        {"logon_without_node_file",
         "USERS LASTCALL.FD /IN",
         without(nobody, "PCBOARD.SYS"),
         e2e::kBanner + "Unable to open PCBOARD.SYS!\n\nTALVIKC.EXE must reside in your PCBoard directory\n\n",
         1,
         {},
         {},
         1,
         "/bbs/node1/PCBOARD.SYS: no such file: nobody saved; the logon run reads it in the node directory, where "
         "PCBoard writes it\n"},
        {"logon_saves_the_caller",
         "users lastcall.fd /in",
         nobody,
         e2e::kBanner,
         0,
         {},
         {{"TALVIKC.EXE", kExeWithJohn}}},
        {"logon_of_record_0_saves_nothing",
         "USERS LASTCALL.FD /IN",
         bbs(kExeWithJohn, e2e::node_file(0, 600)),
         e2e::kBanner,
         0,
         {},
         {},
         1,
         names_nobody("record 0, logon minute 600")},
        // A node file that names nobody (PCBoard's blanks: record number and
        // minute 8,224) saves nothing and logs what a record number of 0 does.
        {"logon_of_a_blank_node_file_saves_nothing",
         "USERS LASTCALL.FD /IN /DEBUG",
         bbs(kExeWithJohn, e2e::node_file(0, 0).replace(9, 119, 119, ' ')),
         e2e::kBanner,
         0,
         {},
         {{"TALVIKC.LOG", log_file(e2e::log_to_banner("USERS LASTCALL.FD /IN /DEBUG") + kLogHandoff + kLogNodeRead +
                                   std::vector<std::string>{" - Execution ended"})}},
         1,
         names_nobody("record 8224, logon minute 8224")},
        {"logon_minute_1440_saves_nothing",
         "USERS LASTCALL.FD /IN",
         bbs(e2e::standard_exe(), e2e::node_file(1, 1440)),
         e2e::kBanner,
         0,
         {},
         {},
         1,
         names_nobody("record 1, logon minute 1440")},
        {"logon_with_debug",
         "USERS LASTCALL.FD /IN /DEBUG",
         nobody,
         e2e::kBanner,
         0,
         {},
         {{"TALVIKC.EXE", kExeWithJohn},
          {"TALVIKC.LOG", log_file(e2e::log_to_banner("USERS LASTCALL.FD /IN /DEBUG") + kLogHandoff + kLogNodeRead +
                                   std::vector<std::string>{" - Updating TALVIKC.EXE", " - Execution ended"})}}},
        {"logoff_with_nobody_waiting_clears_the_record",
         "USERS LASTCALL.FD",
         nobody,
         e2e::kBanner,
         0,
         {},
         {{"TALVIKC.EXE", kExeCleared}},
         1,
         kNobodyWaiting},
        {"logoff_transfers_the_caller",
         "USERS LASTCALL.FD",
         waiting,
         kJohnShown,
         0,
         {},
         {{"LASTCALL.FD", john_in_lastcall(e2e::lastcall_file())}, {"TALVIKC.EXE", kExeCleared}},
         2},
        {"logoff_with_debug",
         "USERS LASTCALL.FD /DEBUG",
         waiting,
         kJohnShown,
         0,
         {},
         {{"LASTCALL.FD", john_in_lastcall(e2e::lastcall_file())},
          {"TALVIKC.EXE", kExeCleared},
          {"TALVIKC.LOG", log_file(e2e::log_to_banner("USERS LASTCALL.FD /DEBUG") + kLogHandoff + e2e::kLogTransfer +
                                   e2e::kLogFinish)}},
         2},
        // A saved record beyond the end of USERS is refused, and the caller
        // stays waiting; LASTCALL.FD, read-only here, is not even opened.
        {"logoff_of_a_record_beyond_users_keeps_the_caller",
         "USERS LASTCALL.FD /DEBUG",
         without(bbs(e2e::exe_holding(2, kLogonMinute)), "LASTCALL.FD") +
             std::vector<MemoryFile>{{"LASTCALL.FD", e2e::lastcall_file(), true}},
         e2e::kBanner + "\nInput past end of file in module TALVIKC  at address 0000:0000\n",
         0,
         platform::Failure::InputPastEndOfFile,
         {{"TALVIKC.LOG", log_file(e2e::log_to_banner("USERS LASTCALL.FD /DEBUG") + kLogHandoff +
                                   std::vector<std::string>{" - Attempting to open USERSUSERS"})}},
         1,
         "USERS: no record 2: the file is 400 bytes long, 400 bytes a record\n"},
        {"logoff_into_an_empty_lastcall_file",
         "USERS LASTCALL.FD",
         without(waiting, "LASTCALL.FD") + std::vector<MemoryFile>{{"LASTCALL.FD", ""}},
         kJohnShown,
         0,
         {},
         {{"LASTCALL.FD", john_in_lastcall("")}, {"TALVIKC.EXE", kExeCleared}},
         2},
        {"read_only_lastcall_keeps_the_caller_waiting",
         "USERS LASTCALL.FD",
         without(waiting, "LASTCALL.FD") + std::vector<MemoryFile>{{"LASTCALL.FD", e2e::lastcall_file(), true}},
         kJohnShown + "\nPath/File access error in module TALVIKC  at address 0000:0000\n",
         0,
         platform::Failure::PathFileAccessError,
         {},
         2},
        {"executable_with_data_behind_the_record_is_left_alone",
         "USERS LASTCALL.FD /IN",
         bbs(kExeWithJohn + "OVERLAY"),
         e2e::kBanner + "\nBad file format in module TALVIKC  at address 0000:0000\n",
         0,
         platform::Failure::BadFileFormat,
         {},
         1,
         "TALVIKC.EXE: a DOS program, but not this one (it holds data behind its load image, where the hand-off "
         "record goes): copy the DOS TALVIKC.EXE of the release into this directory\n"},
        // USERS named twice: USERS in LASTCALL.FD's place is refused before
        // anything is written, and John stays waiting.
        {"users_named_twice_writes_nothing",
         "USERS USERS",
         waiting,
         kJohnShown + "\nBad file format in module TALVIKC  at address 0000:0000\n",
         0,
         platform::Failure::BadFileFormat,
         {},
         2,
         "USERS: not a FrontDoor last-caller file: its first record's name length is more than 30\n"},
        // A host that reports LASTCALL.FD's write done and drops it (DOSBox
        // over a full host disk): the record read back is not there, and
        // John stays waiting.
        {"a_write_that_never_lands_keeps_the_caller",
         "USERS LASTCALL.FD",
         without(waiting, "LASTCALL.FD") + std::vector<MemoryFile>{{"LASTCALL.FD", ""}},
         kJohnShown + "\nDisk full in module TALVIKC  at address 0000:0000\n",
         0,
         platform::Failure::DiskFull,
         {},
         2,
         "LASTCALL.FD: the caller's record did not reach the disk\n",
         "LASTCALL.FD"},
        // The same on a host that drops the write into a file that holds
        // record 2 already: it reads back as it was.
        {"a_write_that_never_lands_over_an_old_caller_keeps_the_caller",
         "USERS LASTCALL.FD",
         waiting,
         kJohnShown + "\nPath/File access error in module TALVIKC  at address 0000:0000\n",
         0,
         platform::Failure::PathFileAccessError,
         {},
         2,
         "LASTCALL.FD: the caller's record reads back as it was before the write\n",
         "LASTCALL.FD"},
        // Another node's logoff run writes its caller into the shared
        // LASTCALL.FD between this run's write and its read-back: that
        // caller is the last one now, and John is done.
        {"a_later_caller_from_another_node_ends_the_transfer",
         "USERS LASTCALL.FD /DEBUG",
         waiting,
         kJohnShown,
         0,
         {},
         {{"LASTCALL.FD", e2e::lastcall_file().replace(84, 84, jane)},
          {"TALVIKC.EXE", kExeCleared},
          {"TALVIKC.LOG", log_file(e2e::log_to_banner("USERS LASTCALL.FD /DEBUG") + kLogHandoff +
                                   later_caller_transfer + e2e::kLogFinish)}},
         2,
         "LASTCALL.FD: another run wrote its caller over this one after the write; this caller is done\n",
         "",
         {"LASTCALL.FD", 84, jane}},
        // Another node's logoff run of the same caller a second later: the
        // record differs from this run's in its time alone, its last four
        // bytes. The later one is the last call now.
        {"a_later_call_that_differs_in_its_time_alone_ends_the_transfer",
         "USERS LASTCALL.FD",
         waiting,
         kJohnShown,
         0,
         {},
         {{"LASTCALL.FD", john_in_lastcall(e2e::lastcall_file())
                              .replace(164, 4, e2e::le32(static_cast<std::uint32_t>(kSecondsAtClock + 1)))},
          {"TALVIKC.EXE", kExeCleared}},
         2,
         "LASTCALL.FD: another run wrote its caller over this one after the write; this caller is done\n",
         "",
         {"LASTCALL.FD", 164, e2e::le32(static_cast<std::uint32_t>(kSecondsAtClock + 1))}},
        // One that writes back exactly the bytes that were there before
        // cannot be told from a write that never landed: John stays waiting.
        {"a_later_caller_of_the_old_bytes_reads_as_a_lost_write",
         "USERS LASTCALL.FD",
         waiting,
         kJohnShown + "\nPath/File access error in module TALVIKC  at address 0000:0000\n",
         0,
         platform::Failure::PathFileAccessError,
         {{"LASTCALL.FD", e2e::lastcall_file()}},
         2,
         "LASTCALL.FD: the caller's record reads back as it was before the write\n",
         "",
         {"LASTCALL.FD", 84, e2e::lastcall_file().substr(84, 84)}},
        // Words that are no switch do nothing, and say so, as does a logoff
        // run that finds nobody waiting; a logon run that finds a caller
        // still waiting says whom it replaces.
        {"ignored_words_and_nobody_waiting_are_logged",
         "USERS LASTCALL.FD /I /DEBUG /OUT -in",
         nobody,
         e2e::kBanner,
         0,
         {},
         {{"TALVIKC.EXE", kExeCleared},
          {"TALVIKC.LOG",
           log_file(ignoring_log + kLogHandoff + std::vector<std::string>{" - No caller waiting"} + e2e::kLogFinish)}},
         1,
         "/I: ignored: not a switch (/IN, /DEBUG, /VER)\n/OUT: ignored: not a switch (/IN, /DEBUG, /VER)\n"
         "-in: ignored: not a switch (/IN, /DEBUG, /VER)\n" +
             kNobodyWaiting},
        {"logon_over_a_waiting_caller_names_it",
         "USERS LASTCALL.FD /IN /DEBUG",
         bbs(e2e::exe_holding(9, 100)),
         e2e::kBanner,
         0,
         {},
         {{"TALVIKC.EXE", kExeWithJohn},
          {"TALVIKC.LOG", log_file(e2e::log_to_banner("USERS LASTCALL.FD /IN /DEBUG") + kLogHandoff + kLogNodeRead +
                                   std::vector<std::string>{" - Replacing waiting caller, record 9",
                                                            " - Updating TALVIKC.EXE", " - Execution ended"})}},
         1,
         "/bbs/node1/TALVIKC.EXE: replaced caller 9 (logon minute 100, 01:40), still waiting: that caller's logoff "
         "run never ran in this directory\n"},
        // A TALVIKC.EXE that another directory names too: the nodes share
        // one waiting caller, and the logon run says so as it saves its own.
        {"logon_into_a_shared_executable_names_the_sharing",
         "USERS LASTCALL.FD /IN",
         with_links(nobody, "TALVIKC.EXE", 2),
         e2e::kBanner,
         0,
         {},
         {{"TALVIKC.EXE", kExeWithJohn}},
         1,
         "/bbs/node1/TALVIKC.EXE: a file of 2 names (hard links): nodes that share this file share one waiting "
         "caller; give each node its own copy of TALVIKC.EXE\n"},
        // A clock that LASTCALL.FD's time field cannot hold (DOS's runs to
        // 2107): nothing is written and the caller stays waiting.
        {"logoff_with_a_clock_past_the_time_field_keeps_the_caller",
         "USERS LASTCALL.FD",
         waiting,
         kJohnShown + "\nDevice unavailable in module TALVIKC  at address 0000:0000\n",
         0,
         platform::Failure::DeviceUnavailable,
         {},
         2,
         "the clock reads 12-23-2107 20:30:15, outside the 1970-01-01 to 2106-02-07 06:28:15 that LASTCALL.FD's "
         "time field holds\n",
         {},
         {},
         2107},
    };
}

}  // namespace talvikc
