// The DOS scenarios laid out for one emulator session, as both DOS runners
// (DOSBox and DOSBox-X) use them: a directory per scenario on drive C:
// (S001, S002, ...) with the scenario's files, the DOS program in C:\BIN,
// the native runs that come before the DOS ones already made, and the
// command line of every DOS run.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/native_process.hpp"
#include "scenarios/scenario.hpp"

namespace talvikc::e2e {

struct DosCommand {
    std::size_t scenario;  // index into the scenario list
    std::size_t run;       // index into its runs
    std::string dir;       // its directory, as DOS names it (\S001)
    std::string line;      // the command line that starts the run
};

struct DosLayout {
    std::string error;  // why the scenarios cannot run on DOS, if they cannot
    std::map<std::string, std::size_t> index_of;
    std::map<std::string, std::vector<ProcessResult>> host_before;
    std::map<std::string, std::vector<std::string>> laid_out;  // each directory's files before the session
    std::vector<DosCommand> commands;
};

// The scenarios a DOS build runs, built once: a session runs exactly the
// scenarios that its tests then check (some take the clock when built).
const std::vector<Scenario>& dos_scenarios();

// The directory of scenario `index`: S001 for 0.
std::string dos_directory_name(std::size_t index);

DosLayout lay_out_dos_scenarios(const std::filesystem::path& root, const std::vector<Scenario>& scenarios,
                                const Bytes& program);

// The native runs that come after the DOS ones, per scenario.
std::map<std::string, std::vector<ProcessResult>> run_host_after(const std::filesystem::path& root,
                                                                 const std::vector<Scenario>& scenarios);

// Checks a scenario's native runs around the DOS ones.
void expect_host_runs(const std::vector<Run>& runs, const std::vector<ProcessResult>& results);

// DOSBox 0.74: the lines of a batch file that run `line` with its console
// redirected to STEM.TXT and catch its exit code, 255 in STEM.HI and 0 in
// STEM.LO (each in a file of its own: DOSBox opens a redirection target
// before it evaluates the IF).
std::string dosbox_run_lines(const std::string& line, const std::string& stem);

// The exit code such lines caught, from the path of STEM without its
// extension: 255, 0, or -1 for anything else.
int dosbox_exit_code(const std::filesystem::path& stem);

// Runs `batch` of `root` (RUN.BAT unless given), mounted as drive C:, in a
// headless DOSBox. Sessions of different batch files may run side by side.
ProcessResult run_dosbox(const std::filesystem::path& root, unsigned seconds, const std::string& batch = "RUN.BAT");

// Why DOSBox cannot run here, "" when it can.
inline std::string dosbox_not_installed() { return not_installed(TALVIKC_DOSBOX_PATH, "DOSBox"); }

// What the session of a DOS emulator leaves for its scenarios' tests.
struct DosSessionState {
    std::string error;           // why the session did not run, if it did not
    ClockWindow clock;           // the host's clock around the session
    std::filesystem::path root;  // drive C:
    DosLayout layout;
    std::map<std::string, std::vector<ProcessResult>> host_after;

    // Lays the scenarios out under root; false, with the error, when they
    // cannot run on DOS.
    bool lay_out(const std::vector<Scenario>& scenarios, const Bytes& program);
    // Around the emulator's run: the clock, and the native runs after it.
    void started() { clock.first = local_seconds_now(); }
    void ended(const std::vector<Scenario>& scenarios);
    // Checks a scenario's native runs around the emulator's; gives its
    // directory.
    std::filesystem::path checked_host_runs(const Scenario& scenario);
    // What the session left in a scenario's directory.
    Outcome outcome(const Scenario& scenario);
};

}  // namespace talvikc::e2e
