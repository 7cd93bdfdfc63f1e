// Whole runs of the program on the memory platform: the driver's logic and
// the shared platform code, independent of either OS and of any process
// but a forked child. One table of runs with their exact results, and the
// rules of LASTCALL.FD's update that show only in what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "runs/whole_run_table.hpp"

namespace talvikc {
namespace {

using fake::MemoryFile;
using fake::RunResult;
using platform::Failure;

class WholeRuns : public testing::TestWithParam<WholeRun> {};

TEST_P(WholeRuns, ScreenBeepsEndAndFiles)
{
    const WholeRun& row = GetParam();
    const RunResult result = fake::run_in_memory(input_of(row));
    ASSERT_NE(result.end, RunResult::End::Violation) << result.violation;
    ASSERT_NE(result.end, RunResult::End::Crash) << result.violation;
    EXPECT_EQ(result.console, row.console);
    EXPECT_EQ(result.notes, row.notes);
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
    // Both ways: a file that vanished fails as one that appeared does.
    for (const auto& [name, bytes] : row.changed) EXPECT_TRUE(result.file(name)) << name << " is missing";
    for (const MemoryFile& before : row.files) EXPECT_TRUE(result.file(before.name)) << before.name << " vanished";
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

// A logoff run reads each byte it needs once: the header and the record of
// TALVIKC.EXE, the caller's USERS record, LASTCALL.FD's two records (the
// second written back from that read, with no read of its own) and the
// second once more after the commit, and the old bytes of the record's
// place before it is cleared.
TEST(LastCallFile, EachReadOnce)
{
    const RunResult result = fake::run_in_memory({.tail = "USERS LASTCALL.FD", .files = bbs(kExeWithJohn)});
    ASSERT_EQ(result.end, RunResult::End::Orderly) << result.violation;
    EXPECT_EQ(std::count(result.operations.begin(), result.operations.end(), fake::Operation::Read), 7);
}

// A host that leaves a gap holding old data (DOS on a FAT disk): the
// program fills the gap before the record with zeros itself.
TEST(HandoffStore, FillsTheGapBeforeTheRecordWithZeros)
{
    const RunResult result = fake::run_in_memory(
        {.tail = "USERS LASTCALL.FD /IN", .files = bbs(e2e::standard_exe()), .gap_fill = 0xF6});
    ASSERT_EQ(result.end, RunResult::End::Orderly) << result.violation;
    EXPECT_TRUE(result.file("TALVIKC.EXE")->bytes == kExeWithJohn);
}

// A first logon whose record write puts half of the record into the file
// and fails, on a host that then cannot cut the file back: TALVIKC.EXE
// holds part of a record. The next logoff run finds nobody in it, rather
// than record 1 with a logon minute made of zeros, leaves LASTCALL.FD as
// it was and clears the record whole.
TEST(HandoffStore, PartOfARecordLeftByAFailedLogonIsNobody)
{
    const std::vector<MemoryFile> fresh = bbs(e2e::standard_exe());
    const RunResult clean = fake::run_in_memory({.tail = "USERS LASTCALL.FD /IN", .files = fresh});
    ASSERT_EQ(clean.end, RunResult::End::Orderly) << clean.violation;
    const auto write = std::find(clean.operations.begin(), clean.operations.end(), fake::Operation::Write);
    ASSERT_NE(write, clean.operations.end());
    const RunResult failed = fake::run_in_memory({.tail = "USERS LASTCALL.FD /IN",
                                                  .files = fresh,
                                                  .fail_at = static_cast<int>(write - clean.operations.begin()) + 1,
                                                  .failure = Failure::DiskFull,
                                                  .cut_fails = true});
    ASSERT_EQ(failed.end, RunResult::End::Fatal) << failed.violation;
    const Bytes half = failed.file("TALVIKC.EXE")->bytes;
    ASSERT_EQ(half.size(), e2e::kStandardExeRecordOffset + 2) << "not half a record";

    std::vector<MemoryFile> after = without(fresh, "TALVIKC.EXE");
    after.push_back({"TALVIKC.EXE", half});
    const RunResult logoff = fake::run_in_memory({.tail = "USERS LASTCALL.FD", .files = after});
    ASSERT_EQ(logoff.end, RunResult::End::Orderly) << logoff.violation;
    EXPECT_TRUE(logoff.file("LASTCALL.FD")->bytes == e2e::lastcall_file()) << "a made-up caller was carried";
    EXPECT_TRUE(logoff.file("TALVIKC.EXE")->bytes == kExeCleared);
    EXPECT_EQ(logoff.notes, "TALVIKC.EXE: holds 2 of the hand-off record's 4 bytes, left by a logon run that failed: "
                            "nobody is waiting\n"
                            "/bbs/node1/TALVIKC.EXE: nobody waiting: no logon run saved a caller here since the last "
                            "logoff run; the logon run with /IN of this node saves the caller\n");
}

// The read-back after the commit fails, once the caller's record has
// grown LASTCALL.FD: the completed write stays as it is (the failure comes
// after it, so nothing of it is undone), and the caller stays waiting.
TEST(LastCallFile, AFailureAfterAWriteThatGrewTheFileKeepsTheWrite)
{
    std::vector<MemoryFile> files = without(bbs(kExeWithJohn), "LASTCALL.FD");
    files.push_back({"LASTCALL.FD", e2e::lastcall_file(84)});
    const RunResult clean = fake::run_in_memory({.tail = "USERS LASTCALL.FD", .files = files});
    ASSERT_EQ(clean.end, RunResult::End::Orderly) << clean.violation;
    const auto sync = std::find(clean.operations.begin(), clean.operations.end(), fake::Operation::Sync);
    ASSERT_TRUE(sync != clean.operations.end() && sync + 1 != clean.operations.end() &&
                sync[1] == fake::Operation::Read)
        << "no read-back after the commit";
    const RunResult failed = fake::run_in_memory({.tail = "USERS LASTCALL.FD",
                                                  .files = files,
                                                  .fail_at = static_cast<int>(sync - clean.operations.begin()) + 2,
                                                  .failure = Failure::PathFileAccessError});
    ASSERT_EQ(failed.end, RunResult::End::Fatal) << failed.violation;
    EXPECT_TRUE(failed.file("LASTCALL.FD")->bytes == clean.file("LASTCALL.FD")->bytes)
        << "the completed write was cut back";
    EXPECT_TRUE(failed.file("TALVIKC.EXE")->bytes == kExeWithJohn) << "the caller was not kept";
}

// LASTCALL.FD is closed, its last byte on the disk, before the hand-off
// record is cleared: nothing of the transfer is pending once the caller
// leaves TALVIKC.EXE.
TEST(LastCallFile, IsClosedBeforeTheRecordIsCleared)
{
    const RunResult result = fake::run_in_memory({.tail = "USERS LASTCALL.FD", .files = bbs(kExeWithJohn)});
    ASSERT_EQ(result.end, RunResult::End::Orderly) << result.violation;
    ASSERT_FALSE(result.writes.empty());
    ASSERT_EQ(result.writes.back().file, "TALVIKC.EXE") << "the record is not cleared last";
    // The operation of the last write, and the commit of LASTCALL.FD before it.
    const auto last_write = std::find(result.operations.rbegin(), result.operations.rend(), fake::Operation::Write);
    const auto commit = std::find(last_write, result.operations.rend(), fake::Operation::Sync);
    ASSERT_NE(commit, result.operations.rend()) << "no commit before the clear";
    EXPECT_NE(std::find(last_write, commit, fake::Operation::Close), commit)
        << "LASTCALL.FD is still open when the record is cleared";
}

// A log line takes its date and time from one clock reading: the line
// written as the day ends is all old day, the next all new day.
TEST(DebugLog, EachLineStampedFromOneReading)
{
    const RunResult result = fake::run_in_memory({.tail = "/DEBUG /VER",
                                                  .files = bbs(kExeWithJohn),
                                                  .clock_readings = {{2026, 12, 23, 23, 59, 59, 40},
                                                                     {2026, 12, 24, 0, 0, 0, 0}}});
    ASSERT_EQ(result.end, RunResult::End::Orderly) << result.violation;
    EXPECT_EQ(result.file("TALVIKC.LOG")->bytes,
              "1.3, Compiled - 6/5/93\r\n"
              "12-23-2026 23:59:59 - Began execution with command line -> /DEBUG /VER\r\n"
              "12-24-2026 00:00:00 - Execution ended\r\n");
}

// A call that ran past midnight: logon 23:50, logoff 00:05 the next day.
TEST(LastCallFile, ACallPastMidnightCountsForward)
{
    const RunResult result = fake::run_in_memory({.tail = "USERS LASTCALL.FD",
                                                  .files = bbs(e2e::exe_holding(1, 1430)),
                                                  .day = 24,
                                                  .hour = 0,
                                                  .minute = 5,
                                                  .second = 0});
    ASSERT_EQ(result.end, RunResult::End::Orderly) << result.violation;
    const Bytes second = result.file("LASTCALL.FD")->bytes.substr(84, 84);
    EXPECT_EQ(e2e::read_le16(second, 76), 15);                // minutes online
    EXPECT_EQ(e2e::read_le32(second, 80), 1798070700u);       // 12-24-2026 00:05:00
}

// The time in LASTCALL.FD takes date and time from one clock reading: the
// reading just after midnight is all new day, whatever the reading before
// it for the minutes online said.
TEST(LastCallFile, TimeFromOneReadingAcrossMidnight)
{
    const RunResult result = fake::run_in_memory({.tail = "USERS LASTCALL.FD",
                                                  .files = bbs(e2e::exe_holding(1, 1430)),
                                                  .clock_readings = {{2026, 12, 23, 23, 59, 59, 40},
                                                                     {2026, 12, 24, 0, 0, 0, 0}}});
    ASSERT_EQ(result.end, RunResult::End::Orderly) << result.violation;
    const Bytes second = result.file("LASTCALL.FD")->bytes.substr(84, 84);
    EXPECT_EQ(e2e::read_le16(second, 76), 9);           // 23:59 less 23:50
    EXPECT_EQ(e2e::read_le32(second, 80), 1798070400u);  // 12-24-2026 00:00:00
}

}  // namespace
}  // namespace talvikc
