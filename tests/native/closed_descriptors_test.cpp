// A run started with standard input, output or error closed, as a cron job
// or a careless batch line starts it (0<&-, 1>&-, 2>&-): the first file the
// run opens would take the closed descriptor, and the console text or the
// note would land in that file. Whatever is closed, the run does what it is
// for, and no file changes but those it is for.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/native_process.hpp"
#include "support/own_changes.hpp"

namespace talvikc::e2e {
namespace {

namespace fs = std::filesystem;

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

TEST(ClosedDescriptors, NothingChangesButWhatTheRunIsFor)
{
    for (const std::vector<int>& closed : std::vector<std::vector<int>>{{0}, {1}, {2}, {0, 1, 2}, {1, 2}})
        for (const OwnChangesRun& run : own_changes_runs()) {
            std::string shown = run.name;
            for (const int fd : closed) shown += " " + std::to_string(fd) + ">&-";
            SCOPED_TRACE(shown);
            ScratchDirectory dir("closed_descriptors");
            const auto before = lay_out_own_changes(dir.path(), run);
            EXPECT_EQ(run_with_closed(dir.path(), closed, split_tail(run.tail)), run.exit_code);
            EXPECT_EQ(own_changes_fault(dir.path(), run, before, "talvikc:"), "");
        }
}

}  // namespace
}  // namespace talvikc::e2e
