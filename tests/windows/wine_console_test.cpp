// The Windows program on a console (Wine's, on a terminal): a failure
// report waits for a key when standard input and output are both the
// console, and ends at once when standard input is NUL, the unattended
// form of the batch-file lines.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.hpp"
#include "support/native_process.hpp"
#include "support/wine_process.hpp"

namespace talvikc::e2e {
namespace {

class WineConsole : public testing::Test {
protected:
    void SetUp() override
    {
        // A logoff run that fails: the caller waits, LASTCALL.FD is read-only.
        write_file(dir_.path() / "USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12}));
        write_file(dir_.path() / "LASTCALL.FD", lastcall_file(), true);
        write_file(dir_.path() / "TALVIKC.EXE", exe_holding(1, 600));
        hand_to_wine_user(dir_.path());
    }
    void TearDown() override
    {
        if (child_ > 0 && waitpid(child_, &status_, WNOHANG) == 0) kill(child_, SIGKILL), waitpid(child_, &status_, 0);
        if (master_ >= 0) close(master_);
        if (HasFailure()) dir_.keep();
    }

    // Starts the logoff run with the console on a terminal; with
    // `input_from_null`, standard input is NUL.
    void start(bool input_from_null)
    {
        int slave = -1;
        ASSERT_EQ(openpty(&master_, &slave, nullptr, nullptr, nullptr), 0);
        const std::string program = (wine_programs() / "talvikcw.exe").string();
        std::vector<std::string> words = {TALVIKC_WINE_SESSION};
        for (const std::string& w : as_wine_user({"wine", program, "USERS", "LASTCALL.FD"})) words.push_back(w);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        child_ = fork();
        if (child_ == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 0), dup2(slave, 1), dup2(slave, 2);
            if (input_from_null) dup2(open("/dev/null", O_RDONLY), 0);
            close(master_);
            if (chdir(dir_.path().c_str()) != 0) _exit(126);
            alarm(30);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(slave);
    }

    // Reads the console until `text` shows or `ms` pass.
    bool read_until(const std::string& text, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (shown_.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0) return false;
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) return false;
            shown_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // The exit code once the program ends within `ms`, else -2; what it
    // shows meanwhile is kept.
    int exit_within(int ms)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (waitpid(child_, &status_, WNOHANG) == child_) {
                child_ = -1;
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
            }
            char buffer[4096];
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0) continue;
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) shown_.append(buffer, static_cast<std::size_t>(n));
        }
        return -2;
    }

    ScratchDirectory dir_{"wine-console"};
    int master_ = -1;
    pid_t child_ = -1;
    int status_ = 0;
    std::string shown_;
};

TEST_F(WineConsole, FailureReportWaitsForAKey)
{
    start(false);
    ASSERT_TRUE(read_until("Path/File access error in module TALVIKC", 15000)) << shown_;
    ASSERT_TRUE(read_until("Hit any key to return to system", 5000)) << shown_;
    EXPECT_EQ(exit_within(1000), -2) << "the report did not wait";
    ASSERT_EQ(write(master_, "k", 1), 1);
    EXPECT_EQ(exit_within(5000), 255);
    EXPECT_TRUE(read_file(dir_.path() / "TALVIKC.EXE") == exe_holding(1, 600)) << "the caller was not kept";
}

TEST_F(WineConsole, FailureReportWithInputFromNulEndsAtOnce)
{
    start(true);
    EXPECT_EQ(exit_within(15000), 255);
    EXPECT_EQ(shown_.find("Hit any key"), std::string::npos) << shown_;
}

}  // namespace
}  // namespace talvikc::e2e
