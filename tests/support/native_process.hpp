// Scratch directories and runs of the native program for the tests.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.hpp"

namespace talvikc::e2e {

// A fresh directory under the test temp directory, removed at the end
// unless keep() was called (a failed test keeps it for a look).
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& name);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void keep();

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

// A small tmpfs mounted on a directory for the time of a test (as root),
// of `size` as mount(8) takes it; reason() says why there is none.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::filesystem::path& where, const std::string& size = "256k");
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    const std::string& reason() const { return reason_; }
    // Takes every free block, so that the next write that needs one fails.
    void fill() const;

private:
    std::filesystem::path where_;
    std::string reason_;
};

void write_file(const std::filesystem::path& path, const Bytes& bytes, bool read_only = false);
Bytes read_file(const std::filesystem::path& path);

// The tail cut at every blank: "A  B" gives "A", "", "B"; a word in
// double quotes is one argument, as a shell gives it: "\"A B\" C" gives
// "A B", "C".
std::vector<std::string> split_tail(const std::string& tail);

struct ProcessResult {
    int exit_code = -1;  // -1 when the program did not exit normally
    Bytes output;        // standard output
    Bytes errors;        // standard error
};

// Starts `program` (the native talvikc unless given) in `dir` with the
// arguments and standard input from /dev/null; kills it after `seconds`,
// a limit for a hang, with room for a machine loaded by other work.
ProcessResult run_native(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                         const std::string& program = TALVIKC_NATIVE_PATH, unsigned seconds = 120);

// Why `program` (a path, or a name to find on the PATH) cannot run here:
// "" when it can, else that `what` is not installed, for a test to skip on.
std::string not_installed(const std::string& program, const std::string& what);

// Skips the test that needs what `why` (one of the above) lacks, with the
// reason; ctest counts it as skipped.
#define TALVIKC_SKIP_UNLESS_INSTALLED(why)                               \
    do {                                                                 \
        if (const std::string talvikc_missing = (why); !talvikc_missing.empty()) \
            GTEST_SKIP() << talvikc_missing;                             \
    } while (0)

// A program started with a new terminal (a pty) as its controlling
// terminal and its standard streams, in `dir`; with `output_file`, its
// standard output goes to that file, and with `input_from_null` its
// standard input is /dev/null. `argv` is the program and its arguments.
// Killed after `seconds`.
struct TerminalChild {
    pid_t pid = -1;
    int master = -1;  // what the terminal shows; what is written is typed
    int slave = -1;   // the terminal itself, for its settings
};
// `typed_ahead` is typed on the terminal before the program starts, so
// that it waits there however fast the program is. `seconds` ends a run
// that hangs (an alarm): a limit for a hang, with room for a loaded machine.
TerminalChild start_on_terminal(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                                const char* output_file = nullptr, bool input_from_null = false,
                                unsigned seconds = 120, const std::string& typed_ahead = "");

// Reads from a terminal's master into `shown` until `text` appears in it at
// or after `from`, or `ms` pass; false when it did not appear.
bool read_terminal_until(int master, std::string& shown, const std::string& text, int ms, std::size_t from = 0);

}  // namespace talvikc::e2e
