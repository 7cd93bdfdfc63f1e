// Runs every scenario against the native program, each in a scratch
// directory of its own, the program started there with the tail split into
// arguments at each blank (so that joining them gives the tail back).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "support/fixtures.hpp"
#include "support/native_process.hpp"
#include "scenarios/scenario.hpp"

namespace talvikc::e2e {
namespace {


class Native : public testing::TestWithParam<Scenario> {};

TEST_P(Native, Scenario)
{
    const Scenario& scenario = GetParam();
    ScratchDirectory dir(scenario.name);
    std::optional<SmallFileSystem> small;
    if (scenario.full_disk) {
        small.emplace(dir.path());
        if (!small->reason().empty()) GTEST_SKIP() << small->reason();
    }
    for (const BoardFile& file : scenario.files) {
        if (file.name == "TALVIKC.EXE" && file.bytes.empty()) GTEST_SKIP() << "no DOS build to copy";
        write_file(dir.path() / file.name, file.bytes, file.read_only);
    }
    if (scenario.prepare) scenario.prepare(dir.path());
    if (small) small->fill();
    const std::vector<std::string> laid_out = regular_files_in(dir.path());
    ClockWindow clock{local_seconds_now(), 0};
    std::vector<e2e::Run> runs = scenario.host_runs_before;
    runs.insert(runs.end(), scenario.runs.begin(), scenario.runs.end());
    runs.insert(runs.end(), scenario.host_runs_after.begin(), scenario.host_runs_after.end());
    for (const e2e::Run& run : runs) {
        SCOPED_TRACE("tail: " + run.tail);
        const ProcessResult result = run_native(dir.path(), split_tail(run.tail));
        expect_run(run, result.exit_code, result.output, false);
        EXPECT_EQ(result.errors, run.host_errors) << "standard error";
    }
    clock.last = local_seconds_now();
    expect_outcome(scenario, Outcome(dir.path(), clock, laid_out));
    if (HasFailure()) dir.keep();
}

INSTANTIATE_TEST_SUITE_P(E2e, Native, testing::ValuesIn(scenarios_for(Program::Unix)),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc::e2e
