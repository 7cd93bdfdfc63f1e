// Two sweeps on the memory platform. Every platform operation of a clean
// logon and a clean logoff run made to fail in turn: nothing the run had
// may be lost. And the power cut after every operation of each run of the
// whole-run table, with every combination of the writes not yet on the
// disk: the caller is never lost.
#include <gtest/gtest.h>

#include "records/handoff_record.hpp"
#include "runs/whole_run_table.hpp"
#include "support/nothing_lost.hpp"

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
e2e::Files files_of(const std::vector<MemoryFile>& files)
{
    e2e::Files out;
    for (const MemoryFile& f : files) out[f.name] = f.bytes;
    return out;
}

void expect_nothing_lost(const SweptRun& swept, const RunResult& clean, const RunResult& failed,
                         const Bytes& transferred_lastcall)
{
    const e2e::RunFiles files{files_of(swept.files), files_of(failed.files), files_of(clean.files)};
    const std::string lost = e2e::what_was_lost(files);
    EXPECT_EQ(lost, "");
    const bool holds_caller = e2e::holds_caller(files);
    const Bytes lastcall = file_of(failed, "LASTCALL.FD");
    const Bytes record = e2e::record_in(file_of(failed, "TALVIKC.EXE"));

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

// ---------------------------------------------------------------------------
// The power cut after every operation

// Where the hand-off record lies in a TALVIKC.EXE's bytes; 0 for none.
std::size_t record_offset(const Bytes& exe)
{
    if (exe.size() < kExecutableHeaderSize) return 0;
    std::array<std::uint8_t, kExecutableHeaderSize> header;
    std::copy_n(exe.begin(), header.size(), header.begin());
    const std::int32_t position = handoff_position_for(header);
    return position > 0 ? static_cast<std::size_t>(position - 1) : 0;
}

// The bytes [from, to) of a file as it must still hold them: what it had,
// and zeros where it had nothing yet.
bool unchanged(const Bytes& before, const Bytes& after, std::size_t from, std::size_t to)
{
    for (std::size_t at = from; at < to && at < after.size(); ++at)
        if (after[at] != (at < before.size() ? before[at] : '\0')) return false;
    return true;
}

// What a state after a power cut must be, beside the row's files and the
// files its clean run leaves; gives the first broken rule, or "".
std::string check_power_cut(const std::vector<MemoryFile>& before, const RunResult& clean,
                            const std::vector<MemoryFile>& state)
{
    const Bytes old_exe = file_of(before, "TALVIKC.EXE");
    const Bytes exe = file_of(state, "TALVIKC.EXE");
    const std::size_t at = record_offset(old_exe);
    if (at == 0) return "";  // nothing is stored in such a file
    const Bytes old_record = e2e::record_in(old_exe);
    const Bytes record = e2e::record_in(exe);
    if (record != old_record && record != e2e::record_in(file_of(clean, "TALVIKC.EXE")))
        return "the hand-off record is neither old nor new";
    if (!unchanged(old_exe, exe, 0, at)) return "TALVIKC.EXE's image changed";

    const Bytes old_lastcall = file_of(before, "LASTCALL.FD");
    const Bytes lastcall = file_of(state, "LASTCALL.FD");
    if (!unchanged(old_lastcall, lastcall, 0, 84)) return "LASTCALL.FD's first record changed";
    // A caller who waited before the run is in LASTCALL.FD, or waits still.
    const Bytes transferred = file_of(clean, "LASTCALL.FD");
    const bool was_waiting = old_record != Bytes(4, '\0') && transferred != old_lastcall;
    const bool in_lastcall = lastcall.size() >= 168 && transferred.size() >= 168 &&
                             lastcall.compare(84, 84, transferred, 84, 84) == 0;
    if (was_waiting && !in_lastcall && record != old_record) return "the caller is lost";
    return "";
}

class PowerCut : public testing::TestWithParam<WholeRun> {};

TEST_P(PowerCut, NeverLosesTheCaller)
{
    const WholeRun& row = GetParam();
    const RunResult clean = fake::run_in_memory({.tail = row.tail, .files = row.files});
    ASSERT_TRUE(clean.end == RunResult::End::Orderly || clean.end == RunResult::End::Fatal) << clean.violation;
    // After each operation; after the last one the run has ended, and the
    // host has yet to write what it holds.
    const int cuts = static_cast<int>(clean.operations.size());
    for (int after = 1; after <= cuts; ++after) {
        const RunResult cut = fake::run_in_memory({.tail = row.tail, .files = row.files, .power_cut_after = after});
        const bool ended = after == cuts;
        ASSERT_EQ(cut.end, ended ? clean.end : RunResult::End::PowerCut) << cut.violation;
        const std::vector<std::vector<MemoryFile>> states = fake::power_cut_states(cut);
        for (std::size_t s = 0; s < states.size(); ++s) {
            const std::string broken = check_power_cut(row.files, clean, states[s]);
            EXPECT_EQ(broken, "") << "power cut after operation " << after << " of " << cuts << " ("
                                   << fake::operation_name(clean.operations[after - 1]) << ")"
                                   << ", state " << s << " of " << states.size();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WholeRunTable, PowerCut, testing::ValuesIn(whole_runs()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc
