// Runs every scenario against the native program, each in a scratch
// directory of its own, the program started there with the tail split into
// arguments at each blank (so that joining them gives the tail back).
#include <gtest/gtest.h>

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
    const std::string skip = lay_out_on_host(scenario, dir.path(), small);
    if (!skip.empty()) GTEST_SKIP() << skip;
    const std::vector<std::string> laid_out = regular_files_in(dir.path());
    ClockWindow clock{local_seconds_now(), 0};
    std::vector<e2e::Run> runs = scenario.host_runs_before;
    runs.insert(runs.end(), scenario.runs.begin(), scenario.runs.end());
    runs.insert(runs.end(), scenario.host_runs_after.begin(), scenario.host_runs_after.end());
    expect_unix_runs(dir.path(), runs);
    clock.last = local_seconds_now();
    expect_outcome(scenario, Outcome(dir.path(), clock, laid_out));
    if (HasFailure()) dir.keep();
}

INSTANTIATE_TEST_SUITE_P(E2e, Native, testing::ValuesIn(scenarios_for(Program::Unix)),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc::e2e
