// Runs of the program with its standard streams closed or missing (a cron
// line's 2>&-, a detached Windows process): each must do what it is for
// and write into no other file. One table of such runs on one board, and
// the one check of what each leaves, for every host that starts them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/fixtures.hpp"

namespace talvikc::e2e {

struct OwnChangesRun {
    const char* name;
    std::string tail;  // after the program's name
    int exit_code;
    std::map<std::string, Bytes> changed;  // exact; any other file stays as laid out
    bool read_only_lastcall = false;       // and the log is written: TALVIKC.LOG is made, a log alone
    bool caller_in_lastcall = false;       // John in LASTCALL.FD's second record
};

// A logon, a logoff, a batch file named as LASTCALL.FD (refused, with a
// note) and a read-only LASTCALL.FD with the log open (a failure, with a
// note), on John's board.
std::vector<OwnChangesRun> own_changes_runs();

// Lays out the run's board in `dir`; gives the files as laid out.
std::map<std::string, Bytes> lay_out_own_changes(const std::filesystem::path& dir, const OwnChangesRun& run);

// Why `dir` is not as the run must leave it (`note_prefix` is the start of
// a note of the program's, "talvikc:", which no file may hold), empty when
// it is.
std::string own_changes_fault(const std::filesystem::path& dir, const OwnChangesRun& run,
                              const std::map<std::string, Bytes>& before, const std::string& note_prefix);

}  // namespace talvikc::e2e
