// Runs every scenario that the Windows program takes against it under
// Wine, each in a scratch directory of its own handed to the Wine user,
// with the tail as the exact command line. Runs of the Unix program before
// and after make calls that one program starts and the other finishes.
//   talvikc_wine_tests 64|32   the 64-bit or the 32-bit program
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "support/fixtures.hpp"
#include "support/native_process.hpp"
#include "windows/wine_process.hpp"
#include "scenarios/scenario.hpp"

namespace talvikc::e2e {
namespace {

WindowsBits bits = WindowsBits::Bits64;

class Windows : public testing::TestWithParam<Scenario> {};

TEST_P(Windows, Scenario)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    const Scenario& scenario = GetParam();
    ScratchDirectory dir(scenario.name);
    std::optional<SmallFileSystem> small;
    const std::string skip = lay_out_on_host(scenario, dir.path(), small, hand_to_wine_user);
    if (!skip.empty()) GTEST_SKIP() << skip;
    const std::vector<std::string> laid_out = regular_files_in(dir.path());
    ClockWindow clock{local_seconds_now(), 0};
    expect_unix_runs(dir.path(), scenario.host_runs_before);
    for (const e2e::Run& run : scenario.runs) {
        SCOPED_TRACE("tail: " + run.tail);
        const ProcessResult result = run_windows(dir.path(), run.tail, {.bits = bits});
        expect_run(run, result.exit_code, result.output, true);
        EXPECT_EQ(compare_windows_errors(in_directory(run.host_errors, windows_directory(dir.path())),
                                         own_errors_of(run, Program::Windows), result.errors),
                  "")
            << "standard error";
    }
    expect_unix_runs(dir.path(), scenario.host_runs_after);
    clock.last = local_seconds_now();
    expect_outcome(scenario, Outcome(dir.path(), clock, laid_out));
    if (HasFailure()) dir.keep();
}

INSTANTIATE_TEST_SUITE_P(E2e, Windows, testing::ValuesIn(scenarios_for(Program::Windows)),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc::e2e

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "32") == 0) talvikc::e2e::bits = talvikc::e2e::WindowsBits::Bits32;
    else if (argc != 2 || std::strcmp(argv[1], "64") != 0) return 2;
    return RUN_ALL_TESTS();
}
