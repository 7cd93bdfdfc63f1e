// Whole runs of the program on the memory platform: the driver's logic and
// the shared platform code, independent of either OS and of any process
// but a forked child. One table of runs with their exact results, and the
// rules of LASTCALL.FD's update that show only in what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "runs/memory_bbs.hpp"

namespace talvikc {
namespace {

using fake::MemoryFile;
using fake::RunResult;
using platform::Failure;

struct WholeRun {
    std::string name;
    std::string tail;
    std::vector<MemoryFile> files;
    std::string console;  // without the beeps
    int beeps = 0;
    std::optional<Failure> failure;        // a fatal end; else an orderly one
    std::map<std::string, Bytes> changed;  // every file that differs afterwards
    int screen_clears = 1;                 // at the start; again before a caller summary
};

void PrintTo(const WholeRun& run, std::ostream* out) { *out << run.name; }

std::vector<WholeRun> whole_runs()
{
    // Built here rather than as globals: the fixtures' texts are globals of
    // another file, ready only once every file's globals are.
    const std::vector<MemoryFile> waiting = bbs(kExeWithJohn);
    const std::vector<MemoryFile> nobody = bbs(e2e::standard_exe());
    const std::string kJohnShown = e2e::kBanner + "John Smith               \nDallas, TX              \n 7 \n 12 \n";
    const std::vector<std::string>& kLogHandoff = e2e::kLogHandoffRead;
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
        {"logon_with_debug", "USERS LASTCALL.FD /IN /DEBUG", nobody, e2e::kBanner, 0, {},
         {{"TALVIKC.EXE", kExeWithJohn},
          {"TALVIKC.LOG",
           log_file(e2e::log_to_banner("USERS LASTCALL.FD /IN /DEBUG") + kLogHandoff +
                    std::vector<std::string>{" - Checking for PCBOARD.SYS", " - Getting PCBOARD.SYS info",
                                             " - Info retrieved from PCBOARD.SYS", " - Updating TALVIKC.EXE",
                                             " - Execution ended"})}}},
        {"logoff_with_nobody_waiting_clears_the_record", "USERS LASTCALL.FD", nobody, e2e::kBanner, 0, {},
         {{"TALVIKC.EXE", kExeCleared}}},
        {"logoff_transfers_the_caller", "USERS LASTCALL.FD", waiting, kJohnShown, 0, {},
         {{"LASTCALL.FD", john_in_lastcall(e2e::lastcall_file())}, {"TALVIKC.EXE", kExeCleared}}, 2},
        {"logoff_with_debug", "USERS LASTCALL.FD /DEBUG", waiting, kJohnShown, 0, {},
         {{"LASTCALL.FD", john_in_lastcall(e2e::lastcall_file())},
          {"TALVIKC.EXE", kExeCleared},
          {"TALVIKC.LOG", log_file(e2e::log_to_banner("USERS LASTCALL.FD /DEBUG") + kLogHandoff + e2e::kLogTransfer + e2e::kLogFinish)}},
         2},
        {"logoff_into_an_empty_lastcall_file", "USERS LASTCALL.FD",
         without(waiting, "LASTCALL.FD") + std::vector<MemoryFile>{{"LASTCALL.FD", ""}}, kJohnShown, 0, {},
         {{"LASTCALL.FD", john_in_lastcall("")}, {"TALVIKC.EXE", kExeCleared}}, 2},
        {"read_only_lastcall_keeps_the_caller_waiting", "USERS LASTCALL.FD",
         without(waiting, "LASTCALL.FD") + std::vector<MemoryFile>{{"LASTCALL.FD", e2e::lastcall_file(), true}},
         kJohnShown + "\nPath/File access error in module TALVIKC  at address 0000:0000\n", 0,
         Failure::PathFileAccessError, {}, 2},
        {"executable_with_data_behind_the_record_is_left_alone", "USERS LASTCALL.FD /IN",
         bbs(kExeWithJohn + "OVERLAY"), e2e::kBanner + "\nBad file format in module TALVIKC  at address 0000:0000\n", 0,
         Failure::BadFileFormat},
    };
}

class WholeRuns : public testing::TestWithParam<WholeRun> {};

TEST_P(WholeRuns, ScreenBeepsEndAndFiles)
{
    const WholeRun& row = GetParam();
    const RunResult result = fake::run_in_memory({.tail = row.tail, .files = row.files});
    ASSERT_NE(result.end, RunResult::End::Violation) << result.violation;
    ASSERT_NE(result.end, RunResult::End::Crash) << result.violation;
    EXPECT_EQ(result.console, row.console);
    EXPECT_EQ(result.beeps, row.beeps);
    EXPECT_EQ(result.screen_clears, row.screen_clears);
    if (row.failure) {
        EXPECT_EQ(result.end, RunResult::End::Fatal);
        EXPECT_EQ(result.exit_code, 255);
        EXPECT_EQ(result.failure, *row.failure);
    } else {
        EXPECT_EQ(result.end, RunResult::End::Orderly);
        EXPECT_EQ(result.exit_code, 0);
    }
    for (const MemoryFile& after : result.files) {
        const auto changed = row.changed.find(after.name);
        const auto before = std::find_if(row.files.begin(), row.files.end(),
                                         [&](const MemoryFile& f) { return f.name == after.name; });
        if (changed != row.changed.end())
            EXPECT_EQ(after.bytes, changed->second) << after.name;
        else if (before != row.files.end())
            EXPECT_TRUE(after.bytes == before->bytes) << after.name << " changed";
        else
            ADD_FAILURE() << after.name << " was created";
    }
    for (const auto& [name, bytes] : row.changed) EXPECT_TRUE(result.file(name)) << name << " is missing";
}

INSTANTIATE_TEST_SUITE_P(Table, WholeRuns, testing::ValuesIn(whole_runs()),
                         [](const auto& info) { return info.param.name; });

// The mailer may update the first record of LASTCALL.FD while the logoff
// run works: no write of the run touches it, whatever the file's length.
TEST(LastCallFile, OnlyTheSecondRecordIsWritten)
{
    for (const std::size_t size : {224, 168, 100, 50, 0}) {
        std::vector<MemoryFile> files = without(bbs(kExeWithJohn), "LASTCALL.FD");
        files.push_back({"LASTCALL.FD", e2e::lastcall_file(size)});
        const RunResult result = fake::run_in_memory({.tail = "USERS LASTCALL.FD", .files = files});
        ASSERT_EQ(result.end, RunResult::End::Orderly) << result.violation;
        EXPECT_EQ(result.file("LASTCALL.FD")->bytes, john_in_lastcall(e2e::lastcall_file(size))) << size;
        int writes = 0;
        for (const RunResult::Write& w : result.writes) {
            if (w.file != "LASTCALL.FD") continue;
            ++writes;
            EXPECT_GE(w.offset, std::min<std::size_t>(size, 84)) << "a write into the first record, size " << size;
            EXPECT_LE(w.offset + w.size, 168u) << size;
        }
        EXPECT_GE(writes, 1) << size;
    }
}

// A call that ran past midnight: logon 23:50, logoff 00:05 the next day.
TEST(LastCallFile, ACallPastMidnightCountsForward)
{
    const RunResult result = fake::run_in_memory(
        {.tail = "USERS LASTCALL.FD", .files = bbs(e2e::exe_holding(1, 1430)), .day = 24, .hour = 0, .minute = 5, .second = 0});
    ASSERT_EQ(result.end, RunResult::End::Orderly) << result.violation;
    const Bytes second = result.file("LASTCALL.FD")->bytes.substr(84, 84);
    EXPECT_EQ(e2e::read_le16(second, 76), 15);                // minutes online
    EXPECT_EQ(e2e::read_le32(second, 80), 1798070700u);       // 12-24-2026 00:05:00
}

}  // namespace
}  // namespace talvikc
