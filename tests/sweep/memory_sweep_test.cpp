// Every platform operation of a clean logon and a clean logoff run made to
// fail in turn on the memory platform: nothing the run had may be lost.
#include <gtest/gtest.h>

#include "runs/memory_bbs.hpp"

namespace talvikc {
namespace {

using fake::MemoryFile;
using fake::Operation;
using fake::RunResult;
using platform::Failure;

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
