// Laying out the DOS scenarios for an emulator session.
#include "dos/dos_layout.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "support/fixtures.hpp"

namespace talvikc::e2e {

// Pads to three digits at least: index 41 gives S042, and index 999 gives S1000, still within the
// eight characters of a DOS name.
std::string dos_directory_name(std::size_t index)
{
    char name[16];
    std::snprintf(name, sizeof name, "S%03zu", index + 1);
    return name;
}

const std::vector<Scenario>& dos_scenarios()
{
    static const std::vector<Scenario> scenarios = scenarios_for(Program::Dos);
    return scenarios;
}

// One scenario that DOS cannot run ends the whole layout, with what was laid out so far left in
// place, so callers must look at error before they use the rest.
DosLayout lay_out_dos_scenarios(const std::filesystem::path& root, const std::vector<Scenario>& scenarios,
                                const Bytes& program)
{
    DosLayout layout;
    if (program.empty()) {
        layout.error = "the DOS program was not built";
        return layout;
    }
    write_file(root / "BIN" / "TALVIKC.EXE", program);
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        const Scenario& scenario = scenarios[i];
        // The name is the key of every map in the layout, so names must differ: a second scenario
        // of the same name would replace the first one's index.
        layout.index_of[scenario.name] = i;
        if (scenario.prepare || scenario.full_disk) {
            layout.error = scenario.name + ": a host-only layout in a scenario for DOS";
            return layout;
        }
        const std::filesystem::path dir = root / dos_directory_name(i);
        std::filesystem::create_directories(dir);
        for (const BoardFile& file : scenario.files) write_file(dir / file.name, file.bytes);
        // These runs need the scenario's files in place, and they come before the listing below,
        // so that a file they create counts as present before the session.
        for (const Run& run : scenario.host_runs_before)
            layout.host_before[scenario.name].push_back(run_native(dir, split_tail(run.tail)));
        layout.laid_out[scenario.name] = regular_files_in(dir);
        for (std::size_t r = 0; r < scenario.runs.size(); ++r) {
            const std::string& tail = scenario.runs[r].tail;
            // In a batch file these characters act on the line instead of reaching the program: a
            // tail of "A>B" would send the console text to a file B, and a line break would start
            // a new command.
            if (tail.find_first_of("%<>|\r\n") != std::string::npos) {
                layout.error = scenario.name + ": the tail cannot be typed in a batch file";
                return layout;
            }
            // The bare name finds the copy in the scenario's own directory, which the batch file
            // has entered by then; the other scenarios share the one in C:\BIN.
            const std::string program_name = scenario.run_own_copy ? "TALVIKC" : "C:\\BIN\\TALVIKC.EXE";
            layout.commands.push_back(
                {i, r, "\\" + dos_directory_name(i), program_name + (tail.empty() ? "" : " ") + tail});
        }
    }
    return layout;
}

std::map<std::string, std::vector<ProcessResult>> run_host_after(const std::filesystem::path& root,
                                                                 const std::vector<Scenario>& scenarios)
{
    std::map<std::string, std::vector<ProcessResult>> after;
    for (std::size_t i = 0; i < scenarios.size(); ++i)
        for (const Run& run : scenarios[i].host_runs_after)
            after[scenarios[i].name].push_back(run_native(root / dos_directory_name(i), split_tail(run.tail)));
    return after;
}

void expect_host_runs(const std::vector<Run>& runs, const std::vector<ProcessResult>& results)
{
    // Fatal, because the loop below indexes results by the positions of runs.
    ASSERT_EQ(runs.size(), results.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE("native run, tail: " + runs[i].tail);
        expect_run(runs[i], results[i].exit_code, results[i].output, false);
    }
}

std::string dosbox_run_lines(const std::string& line, const std::string& stem)
{
    // IF ERRORLEVEL n holds for exit codes of n or more, so the first test catches 255 alone and
    // the negated one 0 alone. An exit code of 3 meets neither and is later read as -1.
    return line + " > " + stem + ".TXT\r\n" + "IF ERRORLEVEL 255 ECHO 255> " + stem + ".HI\r\n" +
           "IF NOT ERRORLEVEL 1 ECHO 0> " + stem + ".LO\r\n";
}

int dosbox_exit_code(const std::filesystem::path& stem)
{
    // Looks at the content, not at whether the file exists, since a test that did not hold can
    // still leave an empty file behind.
    if (!read_file(stem.string() + ".HI").empty()) return 255;
    if (!read_file(stem.string() + ".LO").empty()) return 0;
    return -1;
}

ProcessResult run_dosbox(const std::filesystem::path& root, unsigned seconds, const std::string& batch)
{
    // Each batch file its own configuration, so that sessions on one
    // drive C: can start side by side.
    const std::filesystem::path conf = root / (batch + ".CONF");
    write_file(conf, "[sdl]\noutput=surface\n[cpu]\ncore=dynamic\ncycles=max\n[mixer]\nnosound=true\n"
                     "[speaker]\npcspeaker=false\n[midi]\nmpu401=none\n[dos]\nkeyboardlayout=none\n");
    // Sessions may start from several threads, and setenv must not run beside another use of the
    // environment; call_once also holds the others back until both variables are set.
    static std::once_flag headless;
    std::call_once(headless, [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    });
    return run_native(root, {"-conf", conf.string(), "-c", "mount c " + root.string(), "-c", "c:", "-c", batch},
                      TALVIKC_DOSBOX_PATH, seconds);
}

bool DosSessionState::lay_out(const std::vector<Scenario>& scenarios, const Bytes& program)
{
    layout = lay_out_dos_scenarios(root, scenarios, program);
    error = layout.error;
    return error.empty();
}

// Call once, after started(): a session from second 1,000 to second 1,090 gets the window 940 to
// 1,150, and a second call would widen it further. The end is taken before the native runs, so
// their time does not stretch it.
void DosSessionState::ended(const std::vector<Scenario>& scenarios)
{
    // The emulator keeps its own clock once started: allow it to drift a little.
    clock.last = local_seconds_now() + 60;
    clock.first -= 60;
    host_after = run_host_after(root, scenarios);
}

Outcome DosSessionState::outcome(const Scenario& scenario)
{
    return Outcome(root / dos_directory_name(layout.index_of.at(scenario.name)), clock, layout.laid_out[scenario.name]);
}

std::filesystem::path DosSessionState::checked_host_runs(const Scenario& scenario)
{
    // A scenario without native runs has no entry in these maps; operator[] then gives an empty
    // list, which matches its empty list of runs.
    expect_host_runs(scenario.host_runs_before, layout.host_before[scenario.name]);
    expect_host_runs(scenario.host_runs_after, host_after[scenario.name]);
    return root / dos_directory_name(layout.index_of.at(scenario.name));
}

}  // namespace talvikc::e2e
