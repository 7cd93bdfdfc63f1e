// Runs every scenario against the DOS program inside DOSBox. All of them
// share one DOSBox session: each scenario gets a directory on drive C:, a
// batch file runs them one after another with the console redirected to a
// file and the exit code caught with IF ERRORLEVEL, and the checks run on
// what DOSBox left behind. A DOSBox that does not start, or a batch file
// that does not reach its end, fails every scenario.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "dos/dos_layout.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"
#include "scenarios/scenario.hpp"

namespace talvikc::e2e {
namespace {

// Where a run's console text and exit code go, without the extension.
std::string output_stem(std::size_t index, std::size_t run)
{
    return dos_directory_name(index) + "_" + std::to_string(run + 1);
}

// The whole DOSBox session, run once on first use.
class DosSession : public DosSessionState {
public:
    static DosSession& get()
    {
        static DosSession session;
        return session;
    }

private:
    DosSession() : dir_("dos") { root = dir_.path(); run(); }
    void run();
    ScratchDirectory dir_;
};

void DosSession::run()
{
    const std::vector<Scenario>& scenarios = dos_scenarios();
    if (!lay_out(scenarios, real_dos_executable())) return;
    std::filesystem::create_directories(root / "OUT");

    std::ostringstream batch;
    batch << "@ECHO OFF\r\n";
    for (const DosCommand& c : layout.commands)
        batch << "CD " << c.dir << "\r\n" << dosbox_run_lines(c.line, "C:\\OUT\\" + output_stem(c.scenario, c.run));
    batch << "CD \\\r\nECHO done> C:\\OUT\\DONE.TXT\r\nEXIT\r\n";
    write_file(root / "RUN.BAT", batch.str());
    started();
    const ProcessResult result = run_dosbox(root, 600);
    ended(scenarios);
    if (!std::filesystem::exists(root / "OUT" / "DONE.TXT"))
        error = "DOSBox (" TALVIKC_DOSBOX_PATH ") did not run the batch file to its end; exit code " +
                std::to_string(result.exit_code) + ", output:\n" + result.output + result.errors;
}

class Dos : public testing::TestWithParam<Scenario> {};

TEST_P(Dos, Scenario)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_not_installed());
    const Scenario& scenario = GetParam();
    DosSession& session = DosSession::get();
    ASSERT_TRUE(session.error.empty()) << session.error;
    session.checked_host_runs(scenario);
    const std::size_t index = session.layout.index_of.at(scenario.name);
    const std::filesystem::path out = session.root / "OUT";
    for (std::size_t r = 0; r < scenario.runs.size(); ++r) {
        const e2e::Run& run = scenario.runs[r];
        SCOPED_TRACE("tail: " + run.tail);
        const std::filesystem::path stem = out / output_stem(index, r);
        expect_run(run, dosbox_exit_code(stem), read_file(stem.string() + ".TXT"), true);
    }
    expect_outcome(scenario, session.outcome(scenario));
}

INSTANTIATE_TEST_SUITE_P(E2e, Dos, testing::ValuesIn(dos_scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc::e2e
