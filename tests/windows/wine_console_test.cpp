// The Windows program on a console (Wine's, on a terminal): a failure
// report waits for a key when standard input and output are both the
// console, and ends at once when standard input is NUL, the unattended
// form of the batch-file lines.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.hpp"
#include "support/hostile_text.hpp"
#include "support/native_process.hpp"
#include "windows/wine_process.hpp"

namespace talvikc::e2e {
namespace {

// The limit of a wait for Wine's console: a hang's, not a speed. Wine
// starts in a second or two, and in far more on a loaded machine.
constexpr int kHang = 150000;

class WineConsole : public testing::Test {
protected:
    void SetUp() override
    {
        TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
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
        std::vector<std::string> argv = {TALVIKC_WINE_SESSION};
        for (const std::string& w :
             as_wine_user({"wine", (wine_programs() / "talvikcw.exe").string(), "USERS", "LASTCALL.FD"}))
            argv.push_back(w);
        const TerminalChild child = start_on_terminal(argv, dir_.path(), nullptr, input_from_null, 180);
        child_ = child.pid, master_ = child.master;
        close(child.slave);
    }

    // Reads the console until `text` shows or `ms` pass.
    bool read_until(const std::string& text, int ms) { return read_terminal_until(master_, shown_, text, ms); }

    // The exit code once the program ends within `ms`, else -2; what it
    // shows meanwhile is kept.
    // The exit code once the program ends within `ms` of the clock, -2 when
    // it is still running then; what it shows meanwhile is kept. Timed by
    // the clock, not by turns of the loop: a poll that returns at once
    // (output pending, a closed terminal) must not shorten the wait.
    int exit_within(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(child_, &status_, WNOHANG) == child_) {
                child_ = -1;
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
            }
            char buffer[4096];
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0) continue;
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) shown_.append(buffer, static_cast<std::size_t>(n));
            else std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the terminal has gone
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
    ASSERT_TRUE(read_until("Path/File access error in module TALVIKC", kHang)) << shown_;
    ASSERT_TRUE(read_until("Hit any key to return to system", kHang)) << shown_;
    EXPECT_EQ(exit_within(1000), -2) << "the report did not wait";
    ASSERT_EQ(write(master_, "k", 1), 1);
    EXPECT_EQ(exit_within(kHang), 255);
    EXPECT_TRUE(read_file(dir_.path() / "TALVIKC.EXE") == exe_holding(1, 600)) << "the caller was not kept";
}

TEST_F(WineConsole, FailureReportWithInputFromNulEndsAtOnce)
{
    start(true);
    EXPECT_EQ(exit_within(kHang), 255);
    EXPECT_EQ(shown_.find("Hit any key"), std::string::npos) << shown_;
    // The line that names the file follows the report it explains, on one
    // console with the report held until the end.
    const std::size_t report = shown_.find("Path/File access error in module TALVIKC");
    const std::size_t note = shown_.find("talvikcw: LASTCALL.FD: ");
    ASSERT_NE(report, std::string::npos) << shown_;
    ASSERT_NE(note, std::string::npos) << shown_;
    EXPECT_LT(report, note) << shown_;
}

// A caller's hostile name and city on Wine's console, from both programs:
// shown as the DOS screen's characters (WriteConsoleW), so that what the
// console sends to its terminal holds each glyph and none of the
// sequences. The one-byte sequences (BEL, BS, CR) Wine's console would
// draw as its own, so the rows with an escape sequence or a letter tell.
TEST(WineConsoleCallerText, IsShownAndNeverObeyed)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    for (const char* program : {"talvikcw.exe", "talvikcw32.exe"})
        for (const HostileText& row : hostile_texts()) {
            SCOPED_TRACE(std::string(program) + ", " + row.name);
            ScratchDirectory dir("wine-console-text");
            write_file(dir.path() / "USERS", user_record({row.text, row.text, 7, 12}));
            write_file(dir.path() / "LASTCALL.FD", lastcall_file());
            write_file(dir.path() / "TALVIKC.EXE", exe_holding(1, 600));
            hand_to_wine_user(dir.path());
            std::vector<std::string> argv = {TALVIKC_WINE_SESSION};
            for (const std::string& w : as_wine_user({"wine", (wine_programs() / program).string(), "USERS",
                                                      "LASTCALL.FD"}))
                argv.push_back(w);
            const TerminalChild child = start_on_terminal(argv, dir.path(), nullptr, true, 180);
            close(child.slave);
            std::string shown;
            const bool ended = read_terminal_until(child.master, shown, " 12", kHang);
            int status = 0;
            waitpid(child.pid, &status, 0);
            close(child.master);
            ASSERT_TRUE(ended) << shown;
            EXPECT_NE(shown.find(row.utf8), std::string::npos) << shown;
            if (row.text.find('\x1b') != std::string::npos)
                EXPECT_EQ(shown.find(row.text.substr(0, row.text.find_first_of("\a\x1b", 1))), std::string::npos)
                    << "the sequence reached the terminal: " << shown;
            EXPECT_TRUE(read_file(dir.path() / "TALVIKC.EXE") == exe_holding(0, 0)) << "the call did not end";
            if (HasFailure()) dir.keep();
        }
}

}  // namespace
}  // namespace talvikc::e2e
