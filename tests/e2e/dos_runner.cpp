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

#include "e2e/dos_layout.hpp"
#include "e2e/fixtures.hpp"
#include "e2e/native_process.hpp"
#include "e2e/scenario.hpp"

namespace talvikc::e2e {
namespace {


std::string output_name(std::size_t index, std::size_t run, const char* extension)
{
    return dos_directory_name(index) + "_" + std::to_string(run + 1) + "." + extension;
}

const char kDosboxConfig[] =
    "[sdl]\noutput=surface\n"
    "[cpu]\ncore=dynamic\ncycles=max\n"
    "[mixer]\nnosound=true\n"
    "[speaker]\npcspeaker=false\n"
    "[midi]\nmpu401=none\n"
    "[dos]\nkeyboardlayout=none\n";

// The table, built once: the session runs exactly the scenarios that the
// tests then check (some of them take the clock when they are built).
const std::vector<Scenario>& dos_scenarios()
{
    static const std::vector<Scenario> scenarios = scenarios_except(Builds::NativeOnly);
    return scenarios;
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
        batch << "CD " << c.dir << "\r\n"
              << c.line << " > C:\\OUT\\" << output_name(c.scenario, c.run, "TXT") << "\r\n"
              << "IF ERRORLEVEL 255 ECHO 255> C:\\OUT\\" << output_name(c.scenario, c.run, "HI") << "\r\n"
              << "IF NOT ERRORLEVEL 1 ECHO 0> C:\\OUT\\" << output_name(c.scenario, c.run, "LO") << "\r\n";
    batch << "CD \\\r\nECHO done> C:\\OUT\\DONE.TXT\r\nEXIT\r\n";
    write_file(root / "RUN.BAT", batch.str());
    write_file(root / "DOSBOX.CONF", kDosboxConfig);

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    started();
    const ProcessResult result =
        run_native(root, {"-conf", (root / "DOSBOX.CONF").string(), "-c", "mount c " + root.string(),
                          "-c", "c:", "-c", "RUN.BAT"},
                   TALVIKC_DOSBOX_PATH, 600);
    ended(scenarios);
    if (!std::filesystem::exists(root / "OUT" / "DONE.TXT"))
        error = "DOSBox (" TALVIKC_DOSBOX_PATH ") did not run the batch file to its end; exit code " +
                std::to_string(result.exit_code) + ", output:\n" + result.output + result.errors;
}

// The exit code a run left: 255, 0, or -1 for anything else.
int exit_code_of(const std::filesystem::path& out, std::size_t index, std::size_t run)
{
    if (!read_file(out / output_name(index, run, "HI")).empty()) return 255;
    if (!read_file(out / output_name(index, run, "LO")).empty()) return 0;
    return -1;
}

class Dos : public testing::TestWithParam<Scenario> {};

TEST_P(Dos, Scenario)
{
    const Scenario& scenario = GetParam();
    DosSession& session = DosSession::get();
    ASSERT_TRUE(session.error.empty()) << session.error;
    const std::filesystem::path dir = session.checked_host_runs(scenario);
    const std::size_t index = session.layout.index_of.at(scenario.name);
    const std::filesystem::path out = session.root / "OUT";
    for (std::size_t r = 0; r < scenario.runs.size(); ++r) {
        const e2e::Run& run = scenario.runs[r];
        SCOPED_TRACE("tail: " + run.tail);
        expect_run(run, exit_code_of(out, index, r), read_file(out / output_name(index, r, "TXT")), true);
    }
    expect_outcome(scenario, Outcome(dir, session.clock));
}

INSTANTIATE_TEST_SUITE_P(E2e, Dos, testing::ValuesIn(dos_scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc::e2e
