// The native program on a terminal: the screen is cleared with an escape
// sequence, and the fatal-error report waits for a key with echo off,
// dropping keys typed ahead, and puts the terminal back afterwards.
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/fixtures.hpp"
#include "support/hostile_text.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

// The limits of these waits are a hang's, not a speed: a run ends in
// milliseconds, and a loaded machine may take seconds.
constexpr int kHang = 60000;                 // ms for text to show
constexpr int kHangTurns = kHang / 20;      // turns of 20 ms for a run to end

class Terminal : public testing::Test {
protected:
    // Starts the program on the terminal; with `output_file`, its standard
    // output goes to that file instead.
    // With `input_from_null`, standard input is /dev/null.
    // With `typed_ahead`, those keys wait in the terminal before the
    // program starts.
    void start(const std::vector<std::string>& arguments, const char* output_file = nullptr,
               bool input_from_null = false, const std::string& typed_ahead = "")
    {
        std::vector<std::string> argv = {TALVIKC_NATIVE_PATH};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const TerminalChild child = start_on_terminal(argv, dir_.path(), output_file, input_from_null, 60, typed_ahead);
        child_ = child.pid, master_ = child.master, slave_ = child.slave;
    }

    // Reads what the program shows until `text` appears at or after `from`,
    // or `ms` pass.
    bool read_until(const std::string& text, int ms, std::size_t from = 0)
    {
        return read_terminal_until(master_, output_, text, ms, from);
    }

    bool still_running() { return waitpid(child_, &status_, WNOHANG) == 0; }

    int wait_exit()
    {
        waitpid(child_, &status_, 0);
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

    void TearDown() override
    {
        if (child_ > 0 && still_running()) kill(child_, SIGKILL), waitpid(child_, &status_, 0);
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    ScratchDirectory dir_{"terminal"};
    int master_ = -1, slave_ = -1, status_ = 0;
    pid_t child_ = -1;
    std::string output_;
};

TEST_F(Terminal, FatalReportWaitsForOneKeyWithoutEcho)
{
    write_file(dir_.path() / "USERS", "x");
    // Typed before the program started (and echoed by the terminal, which
    // has echo on): must not count as the answer.
    start({"C:\\PCB\\USERS", "LASTCALL.FD"}, nullptr, false, "ahead");
    ASSERT_TRUE(read_until("Hit any key to return to system", kHang)) << output_;
    const std::size_t asked = output_.size();
    EXPECT_NE(output_.find("\x1b[H\x1b[2J"), std::string::npos) << "the screen was not cleared";
    EXPECT_NE(output_.find("\r\nDevice unavailable in module TALVIKC  at address "), std::string::npos)
        << output_;
    usleep(300 * 1000);
    EXPECT_TRUE(still_running()) << "keys typed ahead were taken as the answer";
    ASSERT_EQ(write(master_, "k", 1), 1);
    read_until("\n", kHang, asked);
    EXPECT_EQ(wait_exit(), 255);
    EXPECT_EQ(output_.substr(asked), "\r\n") << "the key was echoed";
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO) << "echo was left off";
    EXPECT_TRUE(after.c_lflag & ICANON) << "line mode was left off";
}

// A keyboard but no screen (standard output redirected, as a batch file
// that keeps a record of the run does): nobody can read a question, so
// the run ends at once, and the file gets no terminal control codes.
TEST_F(Terminal, RedirectedOutputNeverWaitsForAKey)
{
    write_file(dir_.path() / "USERS", "x");
    start({"C:\\PCB\\USERS", "LASTCALL.FD"}, "OUT.TXT");
    for (int i = 0; i < kHangTurns && still_running(); ++i) usleep(20 * 1000);
    ASSERT_FALSE(still_running()) << "the run waits for a key nobody is asked for";
    EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 255);
    const std::string shown = read_file(dir_.path() / "OUT.TXT");
    EXPECT_NE(shown.find("Device unavailable in module TALVIKC  at address "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Hit any key"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << "a control code in the file";
    // Standard error is still the terminal: the note alone goes there.
    read_until("never shown", 100);
    EXPECT_EQ(output_,
              "talvikc: C:\\PCB\\USERS: a drive letter names no drive on this host: give the path as the host "
              "names it\r\n")
        << "the terminal got more than the note";
    child_ = -1;
}

// A screen but no keyboard (standard input from /dev/null, as an
// unattended board's batch file gives it): the report shows on the screen
// and the run ends at once, since no key can come.
TEST_F(Terminal, InputFromNullNeverWaitsForAKey)
{
    write_file(dir_.path() / "USERS", "x");
    start({"C:\\PCB\\USERS", "LASTCALL.FD"}, nullptr, true);
    ASSERT_TRUE(read_until("Device unavailable in module TALVIKC  at address ", kHang)) << output_;
    for (int i = 0; i < kHangTurns && still_running(); ++i) usleep(20 * 1000);
    ASSERT_FALSE(still_running()) << "the run waits for a key that cannot come";
    EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 255);
    read_until("never shown", 100);
    EXPECT_EQ(output_.find("Hit any key"), std::string::npos) << output_;
    child_ = -1;
}

}  // namespace
}  // namespace talvikc::e2e

namespace talvikc::e2e {
namespace {

// A caller's hostile name and city on a terminal, in a UTF-8 locale and in
// LANG=C: shown as the DOS screen draws them, in the terminal's charset,
// with a '?' for what it lacks, and nothing of them obeyed.
TEST(TerminalCallerText, IsShownAndNeverObeyed)
{
    for (const char* locale : {"C.UTF-8", "C"})
        for (const HostileText& row : hostile_texts()) {
            SCOPED_TRACE(std::string(row.name) + ", LANG=" + locale);
            ScratchDirectory dir("terminal_text");
            write_file(dir.path() / "USERS", user_record({row.text, row.text, 7, 12}));
            write_file(dir.path() / "LASTCALL.FD", lastcall_file());
            write_file(dir.path() / "TALVIKC.EXE", exe_holding(1, 600));
            setenv("LANG", locale, 1);
            unsetenv("LC_ALL");
            unsetenv("LC_CTYPE");
            const TerminalChild child =
                start_on_terminal({TALVIKC_NATIVE_PATH, "USERS", "LASTCALL.FD"}, dir.path(), nullptr, true);
            std::string output;
            const bool ended = read_terminal_until(child.master, output, " 12 \r\n", kHang, 0);
            int status = 0;
            waitpid(child.pid, &status, 0);
            close(child.master), close(child.slave);
            ASSERT_TRUE(ended) << output;
            const std::string shown = std::string(locale) == "C" ? row.ascii : row.utf8;
            const std::size_t cleared = output.rfind("\x1b[H\x1b[2J");
            ASSERT_NE(cleared, std::string::npos) << output;
            EXPECT_EQ(output.substr(cleared + 7),
                      shown + std::string(25 - row.text.size(), ' ') + "\r\n" + shown +
                          std::string(24 - row.text.size(), ' ') + "\r\n 7 \r\n 12 \r\n");
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    unsetenv("LANG");
}

}  // namespace
}  // namespace talvikc::e2e
