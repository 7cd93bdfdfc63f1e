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
};

inline void PrintTo(const WholeRun& run, std::ostream* out) { *out << run.name; }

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
    return {
        {"version", "/VER", nobody, kVersionText},
        {"version_with_debug_writes_three_lines", "/debug /ver", nobody, kVersionText, 0, {},
         {{"TALVIKC.LOG", log_file({" - Began execution with command line -> /DEBUG /VER", " - Execution ended"})}}},
        {"one_word_is_a_command_line_error", "USERS", nobody, without_beeps(e2e::kCommandLineError), 1},
        {"users_file_missing", "USERS LASTCALL.FD", without(nobody, "USERS"),
         without_beeps(e2e::missing_file("Users file", "USERS")), 1},
        {"lastcall_file_missing", "USERS LASTCALL.FD", without(nobody, "LASTCALL.FD"),
         without_beeps(e2e::missing_file("FrontDoor file", "LASTCALL.FD")), 1},
        {"executable_missing", "USERS LASTCALL.FD /IN", without(nobody, "TALVIKC.EXE"),
         e2e::kBanner + "Unable to locate TALVIKC.EXE!\n\nTALVIKC.EXE must be located in your PCBoard directory.\n", 3},
        {"logon_without_node_file", "USERS LASTCALL.FD /IN", without(nobody, "PCBOARD.SYS"),
         e2e::kBanner + "Unable to open PCBOARD.SYS!\n\nTALVIKC.EXE must reside in your PCBoard directory\n\n", 1},
        {"logon_saves_the_caller", "users lastcall.fd /in", nobody, e2e::kBanner, 0, {},
         {{"TALVIKC.EXE", kExeWithJohn}}},
        {"logon_of_record_0_saves_nothing", "USERS LASTCALL.FD /IN", bbs(kExeWithJohn, e2e::node_file(0, 600)),
         e2e::kBanner},
        // A node file that names nobody (PCBoard's blanks: record number and
        // minute 8,224) saves nothing and logs what a record number of 0 does.
        {"logon_of_a_blank_node_file_saves_nothing", "USERS LASTCALL.FD /IN /DEBUG",
         bbs(kExeWithJohn, e2e::node_file(0, 0).replace(9, 119, 119, ' ')), e2e::kBanner, 0, {},
         {{"TALVIKC.LOG", log_file(e2e::log_to_banner("USERS LASTCALL.FD /IN /DEBUG") + kLogHandoff + kLogNodeRead +
                                   std::vector<std::string>{" - Execution ended"})}}},
        {"logon_minute_1440_saves_nothing", "USERS LASTCALL.FD /IN", bbs(e2e::standard_exe(), e2e::node_file(1, 1440)),
         e2e::kBanner},
        {"logon_with_debug", "USERS LASTCALL.FD /IN /DEBUG", nobody, e2e::kBanner, 0, {},
         {{"TALVIKC.EXE", kExeWithJohn},
          {"TALVIKC.LOG",
           log_file(e2e::log_to_banner("USERS LASTCALL.FD /IN /DEBUG") + kLogHandoff +
                    kLogNodeRead + std::vector<std::string>{" - Updating TALVIKC.EXE", " - Execution ended"})}}},
        {"logoff_with_nobody_waiting_clears_the_record", "USERS LASTCALL.FD", nobody, e2e::kBanner, 0, {},
         {{"TALVIKC.EXE", kExeCleared}}},
        {"logoff_transfers_the_caller", "USERS LASTCALL.FD", waiting, kJohnShown, 0, {},
         {{"LASTCALL.FD", john_in_lastcall(e2e::lastcall_file())}, {"TALVIKC.EXE", kExeCleared}}, 2},
        {"logoff_with_debug", "USERS LASTCALL.FD /DEBUG", waiting, kJohnShown, 0, {},
         {{"LASTCALL.FD", john_in_lastcall(e2e::lastcall_file())},
          {"TALVIKC.EXE", kExeCleared},
          {"TALVIKC.LOG", log_file(e2e::log_to_banner("USERS LASTCALL.FD /DEBUG") + kLogHandoff + e2e::kLogTransfer + e2e::kLogFinish)}},
         2},
        // A saved record beyond the end of USERS is nobody: LASTCALL.FD,
        // read-only here, is not even opened.
        {"logoff_of_a_record_beyond_users_transfers_nobody", "USERS LASTCALL.FD /DEBUG",
         without(bbs(e2e::exe_holding(2, kLogonMinute)), "LASTCALL.FD") +
             std::vector<MemoryFile>{{"LASTCALL.FD", e2e::lastcall_file(), true}},
         e2e::kBanner, 0, {},
         {{"TALVIKC.EXE", kExeCleared},
          {"TALVIKC.LOG", log_file(e2e::log_to_banner("USERS LASTCALL.FD /DEBUG") + kLogHandoff +
                                   std::vector<std::string>{" - Attempting to open USERSUSERS",
                                                            " - Users file read and closed",
                                                            " - No such record in USERSUSERS"} +
                                   e2e::kLogFinish)}}},
        {"logoff_into_an_empty_lastcall_file", "USERS LASTCALL.FD",
         without(waiting, "LASTCALL.FD") + std::vector<MemoryFile>{{"LASTCALL.FD", ""}}, kJohnShown, 0, {},
         {{"LASTCALL.FD", john_in_lastcall("")}, {"TALVIKC.EXE", kExeCleared}}, 2},
        {"read_only_lastcall_keeps_the_caller_waiting", "USERS LASTCALL.FD",
         without(waiting, "LASTCALL.FD") + std::vector<MemoryFile>{{"LASTCALL.FD", e2e::lastcall_file(), true}},
         kJohnShown + "\nPath/File access error in module TALVIKC  at address 0000:0000\n", 0,
         platform::Failure::PathFileAccessError, {}, 2},
        {"executable_with_data_behind_the_record_is_left_alone", "USERS LASTCALL.FD /IN",
         bbs(kExeWithJohn + "OVERLAY"), e2e::kBanner + "\nBad file format in module TALVIKC  at address 0000:0000\n", 0,
         platform::Failure::BadFileFormat},
    };
}

}  // namespace talvikc
