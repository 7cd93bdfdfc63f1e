// Runs of the Windows program under Wine, for every tier that starts it:
// in the Wine session of tests/windows/wine_session.sh, as its Wine user,
// with an exact command line (tests/windows/run_tail.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/native_process.hpp"

namespace talvikc::e2e {

// The Windows programs of the build, and their test builds.
enum class WindowsBits { Bits64, Bits32 };
std::string windows_program_path(WindowsBits bits);
std::string windows_test_build_path(WindowsBits bits);

// Where the Wine user can read the Windows programs: a copy of them, made
// once per test program (the build tree may be closed to that user).
const std::filesystem::path& wine_programs();

// Makes `dir` and everything in it the Wine user's, as a sysop's own files
// are; modes stay, so a read-only file stays read-only for that user.
void hand_to_wine_user(const std::filesystem::path& dir);

// Why Wine cannot run here, "" when it can.
inline std::string wine_not_installed() { return not_installed("wine", "Wine"); }

// A Unix directory as Wine's programs name it (on drive Z:, Wine's view of
// the whole file system), with a separator at the end.
std::string windows_directory(const std::filesystem::path& dir);

// How a run of the Windows program starts: which program, with what time
// to end, which standard handles (see tests/windows/run_tail.cpp: "none",
// "detached", "stale:N", or the launcher's own), what more environment
// ("NAME=VALUE" each), and whether it is the test build talvikcwt.exe,
// whose table of Win32 calls fails the call that TALVIKC_FAULT names.
struct WindowsStart {
    WindowsBits bits = WindowsBits::Bits64;
    unsigned seconds = 120;  // a hang's limit, with room for a loaded machine
    std::string handles = "inherit";
    std::vector<std::string> environment;
    bool test_build = false;
};

// Starts the Windows program in `dir` with `tail` as its command line
// after the name, exactly ("talvikcw " and the tail); standard input is
// empty. Runs may start side by side from several threads.
ProcessResult run_windows(const std::filesystem::path& dir, const std::string& tail, const WindowsStart& start = {});

// The Wine user's command around `command` (hold_file, ...), as arguments
// for run_native or a child of the test's own.
std::vector<std::string> as_wine_user(const std::vector<std::string>& command);

// Starts a Windows tool of the build ("talvikc-inspect",
// "talvikc-sample-bbs") in `dir` with `arguments`, each one word of its
// command line as Wine quotes them; standard input is empty.
ProcessResult run_windows_tool(const std::filesystem::path& dir, const std::string& tool,
                               const std::vector<std::string>& arguments, WindowsBits bits = WindowsBits::Bits64);

// The path of a Windows tool's copy in wine_programs().
std::string windows_tool_path(const std::string& tool, WindowsBits bits = WindowsBits::Bits64);

// The path of a Windows helper program in wine_programs(): "hold_file".
std::string wine_helper(const std::string& name);

// Whether the Windows program's standard error is what a run expects, in
// CR LF lines: `windows_pattern` where given ('*' for any text), else what
// the Unix program's says, line by line with the Windows program's name,
// the same subject and, for a reason that is the Unix host's words for an
// OS error, Windows's words (any, without a full stop); every other reason exactly. Empty on a
// match, else an account of the difference.
// `unix_name` and `windows_name` are the programs' names that begin the
// lines.
std::string compare_windows_errors(const std::string& unix_errors, const std::string& windows_pattern,
                                   const Bytes& windows_errors, const std::string& unix_name = "talvikc",
                                   const std::string& windows_name = "talvikcw");

}  // namespace talvikc::e2e
