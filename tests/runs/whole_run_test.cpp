// Whole runs of the program on the memory platform: the driver's logic and
// the shared platform code, independent of either OS and of any process
// but a forked child. One table of runs with their exact results, then a
// sweep that fails every platform operation of a clean logon and a clean
// logoff run in turn and checks that nothing was lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "e2e/fixtures.hpp"
#include "fake/memory_platform.hpp"

namespace talvikc {
namespace {

using e2e::Bytes;
using fake::MemoryFile;
using fake::Operation;
using fake::RunInput;
using fake::RunResult;
using platform::Failure;

// The memory platform's fixed clock: 12-23-2026 20:30:15.
const std::string kStamp = "12-23-2026 20:30:15";
constexpr std::int32_t kSecondsAtClock = 1798057815;  // that moment as seconds since 1970
constexpr std::int16_t kLogonMinute = 1215;           // 20:15, 15 minutes before the clock

const e2e::UserSpec kJohn = {"JOHN SMITH", "DALLAS, TX", 7, 12};

std::string without_beeps(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\a'), text.end());
    return text;
}

// A whole TALVIKC.LOG: the version line, then each message stamped with the
// fixed clock.
Bytes log_file(const std::vector<std::string>& messages)
{
    Bytes out = "1.3, Compiled - 6/5/93\r\n";
    for (const std::string& m : messages) out += kStamp + m + "\r\n";
    return out;
}

// The second LASTCALL.FD record that John's logoff writes at the fixed
// clock, with FrontDoor's bytes 78 and 79 as `frontdoor` gives them.
Bytes john_record(const Bytes& frontdoor)
{
    return "\x0a" + e2e::padded("John Smith", 30) + "\x0a" + e2e::padded("Dallas, TX", 40) + e2e::le16(7) +
           e2e::le16(12) + e2e::le16(15) + frontdoor + e2e::le32(static_cast<std::uint32_t>(kSecondsAtClock));
}

Bytes john_in_lastcall(const Bytes& before)
{
    Bytes after = before;
    after.resize(std::max<std::size_t>(after.size(), 168), '\0');
    return after.replace(84, 84, john_record(after.substr(84 + 78, 2)));
}

const Bytes kExeCleared = e2e::exe_holding(0, 0);
const Bytes kExeWithJohn = e2e::exe_holding(1, kLogonMinute);

std::vector<MemoryFile> bbs(const Bytes& exe, const Bytes& node = e2e::node_file(1, kLogonMinute))
{
    return {{"USERS", e2e::user_record(kJohn)},
            {"LASTCALL.FD", e2e::lastcall_file()},
            {"TALVIKC.EXE", exe},
            {"PCBOARD.SYS", node}};
}

std::vector<MemoryFile> without(std::vector<MemoryFile> files, const std::string& name)
{
    std::erase_if(files, [&](const MemoryFile& f) { return f.name == name; });
    return files;
}

const std::string kVersionText = "Program  - TALVIKC.EXE\nVersion  - 1.3\nCompiled - 6/5/93\n";

template <typename T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}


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

// ---------------------------------------------------------------------------
// Every operation of a clean run made to fail in turn

struct SweptRun {
    std::string name;
    std::string tail;
    std::vector<MemoryFile> files;
};

Bytes file_of(const RunResult& result, const std::string& name)
{
    const MemoryFile* f = result.file(name);
    return f ? f->bytes : Bytes{};
}

Bytes file_of(const std::vector<MemoryFile>& files, const std::string& name)
{
    for (const MemoryFile& f : files)
        if (f.name == name) return f.bytes;
    return {};
}



// What a failure leaves must be what the run had before or what a clean run
// leaves, and a clean logoff run afterwards must finish the transfer.
void expect_nothing_lost(const SweptRun& swept, const RunResult& clean, const RunResult& failed,
                         const Bytes& transferred_lastcall)
{
    for (const char* name : {"USERS", "PCBOARD.SYS"})
        EXPECT_TRUE(file_of(failed, name) == file_of(swept.files, name)) << name << " changed";
    // No file is made or removed but the log, which each /DEBUG run replaces.
    const auto set_up = [&](const std::string& name) {
        return std::any_of(swept.files.begin(), swept.files.end(), [&](const MemoryFile& f) { return f.name == name; });
    };
    for (const MemoryFile& f : failed.files) EXPECT_TRUE(f.name == "TALVIKC.LOG" || set_up(f.name)) << f.name << " was made";
    for (const MemoryFile& f : swept.files)
        EXPECT_TRUE(f.name == "TALVIKC.LOG" || failed.file(f.name)) << f.name << " was removed";

    Bytes old_lastcall = file_of(swept.files, "LASTCALL.FD");
    const Bytes lastcall = file_of(failed, "LASTCALL.FD");
    const Bytes new_lastcall = file_of(clean, "LASTCALL.FD");
    const bool holds_caller = lastcall == new_lastcall && lastcall != old_lastcall;
    EXPECT_TRUE(lastcall == old_lastcall || holds_caller) << "LASTCALL.FD is neither as it was nor the whole new caller";

    const Bytes old_record = e2e::record_in(file_of(swept.files, "TALVIKC.EXE"));
    const Bytes record = e2e::record_in(file_of(failed, "TALVIKC.EXE"));
    const Bytes new_record = e2e::record_in(file_of(clean, "TALVIKC.EXE"));
    EXPECT_TRUE(record == old_record || record == new_record) << "the hand-off record is torn";
    if (record == Bytes(4, '\0') && old_record != record)
        EXPECT_TRUE(holds_caller) << "the record was cleared, but LASTCALL.FD does not hold the caller";

    // The log: the old one left alone, or a prefix of the clean run's that
    // ends with a whole line.
    const Bytes log = file_of(failed, "TALVIKC.LOG");
    const Bytes clean_log = file_of(clean, "TALVIKC.LOG");
    if (!log.empty() && log != file_of(swept.files, "TALVIKC.LOG")) {
        EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << "the log ends inside a line";
        EXPECT_EQ(clean_log.compare(0, log.size(), log), 0) << "the log is no prefix of the clean run's";
    }

    // A clean logoff run in what the failure left finishes the transfer.
    const RunResult after = fake::run_in_memory({.tail = "USERS LASTCALL.FD", .files = failed.files});
    ASSERT_EQ(after.end, RunResult::End::Orderly) << after.violation << after.console;
    EXPECT_EQ(e2e::record_in(file_of(after, "TALVIKC.EXE")), Bytes(4, '\0'));
    const bool caller_was_waiting = record != Bytes(4, '\0') && !holds_caller;
    if (caller_was_waiting || holds_caller)
        EXPECT_TRUE(file_of(after, "LASTCALL.FD") == transferred_lastcall) << "the caller did not reach LASTCALL.FD";
    else
        EXPECT_TRUE(file_of(after, "LASTCALL.FD") == lastcall) << "LASTCALL.FD changed without a caller";
}

void PrintTo(const SweptRun& run, std::ostream* out) { *out << run.name; }

class FailEveryOperation : public testing::TestWithParam<SweptRun> {};

TEST_P(FailEveryOperation, NothingIsLost)
{
    const SweptRun& swept = GetParam();
    const RunResult clean = fake::run_in_memory({.tail = swept.tail, .files = swept.files});
    ASSERT_EQ(clean.end, RunResult::End::Orderly) << clean.violation;
    // LASTCALL.FD as a transfer of John leaves it.
    const Bytes transferred = john_in_lastcall(file_of(swept.files, "LASTCALL.FD"));
    ASSERT_GT(clean.operations.size(), 5u);
    for (std::size_t n = 1; n <= clean.operations.size(); ++n) {
        const Operation op = clean.operations[n - 1];
        SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(clean.operations.size()) + ": " +
                     fake::operation_name(op));
        const Failure failure =
            op == Operation::Write || op == Operation::Close ? Failure::DiskFull : Failure::PathFileAccessError;
        const RunResult failed = fake::run_in_memory(
            {.tail = swept.tail, .files = swept.files, .fail_at = static_cast<int>(n), .failure = failure});
        ASSERT_EQ(failed.end, RunResult::End::Fatal) << failed.violation;
        EXPECT_EQ(failed.exit_code, 255);
        EXPECT_EQ(failed.failure, failure);
        expect_nothing_lost(swept, clean, failed, transferred);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CleanRuns, FailEveryOperation,
    testing::Values(SweptRun{"logon", "USERS LASTCALL.FD /IN", bbs(e2e::standard_exe())},
                    SweptRun{"logon_with_debug", "USERS LASTCALL.FD /IN /DEBUG", bbs(e2e::standard_exe())},
                    SweptRun{"logoff", "USERS LASTCALL.FD", bbs(kExeWithJohn)},
                    SweptRun{"logoff_with_debug", "USERS LASTCALL.FD /DEBUG", bbs(kExeWithJohn)},
                    SweptRun{"logoff_with_an_old_log", "USERS LASTCALL.FD /DEBUG",
                             bbs(kExeWithJohn) + std::vector<MemoryFile>{{"TALVIKC.LOG", "old\r\n"}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc
