// Runs every scenario against the native program, each in a scratch
// directory of its own, the program started there with the tail split into
// arguments at each blank (so that joining them gives the tail back).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "e2e/fixtures.hpp"
#include "e2e/native_process.hpp"
#include "e2e/scenario.hpp"

namespace talvikc::e2e {
namespace {

std::vector<Scenario> native_scenarios()
{
    std::vector<Scenario> out;
    for (Scenario& s : all_scenarios())
        if (s.builds != Builds::DosOnly) out.push_back(std::move(s));
    return out;
}

class Native : public testing::TestWithParam<Scenario> {};

TEST_P(Native, Scenario)
{
    const Scenario& scenario = GetParam();
    ScratchDirectory dir(scenario.name);
    for (const FileSpec& file : scenario.files) {
        if (file.name == "TALVIKC.EXE" && file.bytes.empty()) GTEST_SKIP() << "no DOS build to copy";
        write_file(dir.path() / file.name, file.bytes, file.read_only);
    }
    ClockWindow clock{local_seconds_now(), 0};
    std::vector<e2e::Run> runs = scenario.host_runs_before;
    runs.insert(runs.end(), scenario.runs.begin(), scenario.runs.end());
    runs.insert(runs.end(), scenario.host_runs_after.begin(), scenario.host_runs_after.end());
    for (const e2e::Run& run : runs) {
        SCOPED_TRACE("tail: " + run.tail);
        const ProcessResult result = run_native(dir.path(), split_tail(run.tail));
        EXPECT_EQ(result.exit_code, run.exit_code);
        const std::string difference = compare_console(run.console, result.output, false);
        EXPECT_TRUE(difference.empty()) << difference;
    }
    clock.last = local_seconds_now();
    expect_outcome(scenario, Outcome(dir.path(), clock));
    if (HasFailure()) dir.keep();
}

INSTANTIATE_TEST_SUITE_P(E2e, Native, testing::ValuesIn(native_scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc::e2e
