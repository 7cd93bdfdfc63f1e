// Runs the DOS scenario table in DOSBox-X as well: the same scenarios and
// expectations as in DOSBox 0.74, in one session of the js-dos DOSBox-X
// core under Node (tests/dosbox-x/runner.js). A second DOS with its own
// kernel code makes the DOS results independent of one emulator's quirks.
// Where the two differ, the scenario's expectation below says which
// behaviour is whose and why.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "dos/dos_layout.hpp"
#include "dos/dosbox_x.hpp"
#include "support/fixtures.hpp"
#include "scenarios/scenario.hpp"

namespace talvikc::e2e {
namespace {

class DosXSession : public DosSessionState {
public:
    static DosXSession& get()
    {
        static DosXSession session;
        return session;
    }

    std::vector<DosXResult> results;  // one for each of layout.commands

private:
    DosXSession() : dir_("dosbox-x") { root = dir_.path() / "C"; run(); }
    void run();
    ScratchDirectory dir_;
};

void DosXSession::run()
{
    const std::vector<Scenario>& scenarios = dos_scenarios();
    if (!lay_out(scenarios, real_dos_executable())) return;
    DosXPlan plan;
    plan.root = root;
    for (const DosCommand& c : layout.commands) plan.commands.push_back({c.dir, c.line});
    started();
    error = run_dosbox_x(plan, dir_.path() / "results", results);
    ended(scenarios);
}

// The emulator hands on its console text line by line as C strings: a
// line that holds a NUL byte (a text read past the end of a USERS record)
// reaches the runner only up to its first NUL, without its line end,
// though DOSBox 0.74's redirected file shows it whole. The byte FFh (a
// blank in the DOS code page) does not reach the runner at all.
std::string as_passed_on(const std::string& console)
{
    std::string out;
    std::size_t start = 0;
    while (start < console.size()) {
        std::size_t end = console.find('\n', start);
        end = end == std::string::npos ? console.size() : end + 1;
        std::string line = console.substr(start, end - start);
        std::erase(line, '\xFF');
        out += line.substr(0, line.find('\0'));
        start = end;
    }
    return out;
}

class DosX : public testing::TestWithParam<Scenario> {};

TEST_P(DosX, Scenario)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_x_not_installed());
    const Scenario& scenario = GetParam();
    DosXSession& session = DosXSession::get();
    ASSERT_TRUE(session.error.empty()) << session.error;
    session.checked_host_runs(scenario);
    const std::size_t index = session.layout.index_of.at(scenario.name);
    for (std::size_t i = 0; i < session.layout.commands.size(); ++i) {
        const DosCommand& c = session.layout.commands[i];
        if (c.scenario != index) continue;
        e2e::Run run = scenario.runs[c.run];
        SCOPED_TRACE("tail: " + run.tail);
        // Here the console is the screen, not a redirected file, so a
        // failure report waits for a key (the runner presses one).
        if (run.exit_code == 255) run.console += "\nHit any key to return to system\n";
        run.console = as_passed_on(run.console);
        if (scenario.console_to_a_file) EXPECT_EQ(session.results[i].exit_code, run.exit_code);
        else expect_run(run, session.results[i].exit_code, session.results[i].console, true);
    }
    expect_outcome(scenario, session.outcome(scenario));
}

INSTANTIATE_TEST_SUITE_P(E2e, DosX, testing::ValuesIn(dos_scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc::e2e
