// A run started with standard input, output or error closed, as a cron job
// or a careless batch line starts it (0<&-, 1>&-, 2>&-): the first file the
// run opens would take the closed descriptor, and the console text or the
// note would land in that file. Whatever is closed, the run does what it is
// for, and no file changes but those it is for.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

namespace fs = std::filesystem;

const Bytes kBatchFile = "@ECHO OFF\r\nCD \\PCB\r\nTALVIKC C:\\PCB\\MAIN\\USERS C:\\FD\\LASTCALL.FD /IN\r\n";

// Runs the native program in `dir` with the descriptors of `closed` closed
// and the other standard ones on /dev/null; gives the exit code.
int run_with_closed(const fs::path& dir, const std::vector<int>& closed, const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv = {TALVIKC_NATIVE_PATH};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
        if (null > 2) close(null);
        for (const int fd : closed) close(fd);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, Bytes> files;  // laid out, read-only when the name ends in '!'
    int exit_code;
    std::map<std::string, Bytes> changed;  // exact; any other file stays as laid out
    bool log_written = false;              // TALVIKC.LOG is made, a log and nothing else
    bool caller_in_lastcall = false;       // John in LASTCALL.FD's second record
};

std::vector<Case> cases()
{
    const Bytes users = user_record({"JOHN SMITH", "DALLAS, TX", 7, 12});
    const std::map<std::string, Bytes> board = {{"USERS", users},
                                                {"LASTCALL.FD", lastcall_file()},
                                                {"TALVIKC.EXE", exe_holding(1, 600)},
                                                {"PCBOARD.SYS", node_file(1, 900)},
                                                {"NODE1.BAT", kBatchFile}};
    std::map<std::string, Bytes> read_only_lastcall = board;
    read_only_lastcall.erase("LASTCALL.FD");
    read_only_lastcall["LASTCALL.FD!"] = lastcall_file();
    return {
        {"logon", {"USERS", "LASTCALL.FD", "/IN"}, board, 0, {{"TALVIKC.EXE", exe_holding(1, 900)}}},
        {"logoff", {"USERS", "LASTCALL.FD"}, board, 0, {{"TALVIKC.EXE", exe_holding(0, 0)}}, false, true},
        // The batch file in LASTCALL.FD's place is refused, with a note.
        {"batch_file_as_lastcall", {"USERS", "NODE1.BAT"}, board, 255, {}},
        // The log is open when the read-only LASTCALL.FD fails the run.
        {"read_only_lastcall_with_debug", {"USERS", "LASTCALL.FD", "/DEBUG"}, read_only_lastcall, 255, {}, true},
    };
}

TEST(ClosedDescriptors, NothingChangesButWhatTheRunIsFor)
{
    for (const std::vector<int>& closed : std::vector<std::vector<int>>{{0}, {1}, {2}, {0, 1, 2}, {1, 2}}) {
        for (const Case& c : cases()) {
            std::string shown = c.name;
            for (const int fd : closed) shown += " " + std::to_string(fd) + ">&-";
            SCOPED_TRACE(shown);
            ScratchDirectory dir("closed_descriptors");
            std::map<std::string, Bytes> before;
            for (const auto& [name, bytes] : c.files) {
                const bool read_only = name.back() == '!';
                const std::string file = read_only ? name.substr(0, name.size() - 1) : name;
                write_file(dir.path() / file, bytes, read_only);
                before[file] = bytes;
            }
            EXPECT_EQ(run_with_closed(dir.path(), closed, c.arguments), c.exit_code);
            for (const auto& [name, bytes] : before) {
                const Bytes after = read_file(dir.path() / name);
                const auto changed = c.changed.find(name);
                if (changed != c.changed.end())
                    EXPECT_TRUE(after == changed->second) << name << " is not as the run leaves it";
                else if (name == "LASTCALL.FD" && c.caller_in_lastcall)
                    EXPECT_EQ(after.substr(84, 11), "\x0aJohn Smith") << "John is not in LASTCALL.FD";
                else
                    EXPECT_TRUE(after == bytes) << name << " changed";
            }
            const bool has_log = fs::exists(dir.path() / "TALVIKC.LOG");
            EXPECT_EQ(has_log, c.log_written);
            if (has_log) {
                const Bytes log = read_file(dir.path() / "TALVIKC.LOG");
                EXPECT_EQ(log.substr(0, 24), "1.3, Compiled - 6/5/93\r\n") << "the log does not begin as a log";
                EXPECT_EQ(log.find("talvikc:"), Bytes::npos) << "a note in the log";
            }
            const auto files = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
            EXPECT_EQ(static_cast<std::size_t>(files), before.size() + (c.log_written ? 1 : 0)) << "a file was made";
        }
    }
}

}  // namespace
}  // namespace talvikc::e2e
