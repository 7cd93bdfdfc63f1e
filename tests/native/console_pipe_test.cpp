// A console whose reader has gone: the logoff run still writes its files
// and ends with exit code 0, rather than being killed by SIGPIPE when it
// shows the caller.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "scenarios/scenario.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

TEST(ConsolePipe, ARunWhoseReaderHasGoneFinishesItsWork)
{
    ScratchDirectory dir("console_pipe");
    write_file(dir.path() / "USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12}));
    write_file(dir.path() / "LASTCALL.FD", lastcall_file());
    write_file(dir.path() / "TALVIKC.EXE", exe_holding(1, 600));
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);  // nobody will read what the program shows
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], 1);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execl(TALVIKC_NATIVE_PATH, TALVIKC_NATIVE_PATH, "USERS", "LASTCALL.FD", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(dir.path() / "LASTCALL.FD").substr(84, 11), "\x0aJohn Smith");
    EXPECT_EQ(read_file(dir.path() / "TALVIKC.EXE"), exe_holding(0, 0));
}

// Standard output and standard error into one file, as a batch file that
// keeps a record of the run has them: the note follows the report and the
// caller summary it explains, in that order, for a failure the system
// refused and for one the program found.
TEST(ConsolePipe, TheNoteFollowsTheReportInOneStream)
{
    const std::string john = kBanner + "John Smith               \nDallas, TX              \n 7 \n 12 \n";
    struct Case {
        const char* tail;
        bool read_only;
        std::string shown;
    };
    for (const Case& c : {Case{"USERS LASTCALL.FD", true,
                               john + fatal("Path/File access error") + "talvikc: LASTCALL.FD: Permission denied\n"},
                          Case{"USERS USERS", false,
                               john + fatal("Bad file format") +
                                   "talvikc: USERS: not a FrontDoor last-caller file: its first record's name length "
                                   "is more than 30\n"}}) {
        ScratchDirectory dir("console_one_stream");
        write_file(dir.path() / "USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12}));
        write_file(dir.path() / "LASTCALL.FD", lastcall_file(), c.read_only);
        write_file(dir.path() / "TALVIKC.EXE", exe_holding(1, 600));
        const std::string command = "cd '" + dir.path().string() + "' && " TALVIKC_NATIVE_PATH " " + c.tail +
                                    " > BOTH.TXT 2>&1 < /dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 255) << c.tail;
        const std::string difference = compare_console(c.shown, read_file(dir.path() / "BOTH.TXT"), false);
        EXPECT_TRUE(difference.empty()) << c.tail << "\n" << difference;
    }
}

}  // namespace
}  // namespace talvikc::e2e
