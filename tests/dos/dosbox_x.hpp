// One session of DOSBox-X through tests/dosbox-x/runner.js: a chosen
// processor, drive C: made of a host directory, DOS's clock set to the host's local time, a list of
// commands, each one's console text and exit code, and the files the
// session left copied back into the directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "scenarios/scenario.hpp"

namespace talvikc::e2e {

struct DosXCommand {
    std::string dir;   // DOS directory to change to first, "" for none
    std::string line;  // the command line
};

struct DosXPlan {
    std::filesystem::path root;        // drive C:
    std::vector<std::string> setup;    // commands before (not checked)
    std::vector<DosXCommand> commands;
    std::vector<std::string> teardown; // commands after (not checked)
    // The emulated processor (DOSBox-X's cputype): the 80386 that the
    // program needs at least, so that a newer instruction fails a test.
    std::string cputype = "386";
    // Whether the runner presses a key whenever the console stands still,
    // as for a failure report that waits for one. Off, such a wait hangs
    // the session.
    bool press_keys = true;
};

struct DosXResult {
    Bytes console;      // CR LF line ends, beeps as 07h
    int exit_code = -1;
};

// Runs the session, up to three times while the emulator crashes; gives "" or why it
// did not run to its end.
// Why DOSBox-X cannot run here (Node.js, or the emulator core that
// npm ci installs in tests/dosbox-x), "" when it can.
std::string dosbox_x_not_installed();

std::string run_dosbox_x(const DosXPlan& plan, const std::filesystem::path& results_dir,
                         std::vector<DosXResult>& results);

}  // namespace talvikc::e2e
