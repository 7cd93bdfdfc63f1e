// One call, two programs on one node directory: the Windows program (under
// Wine) logs the caller on and the DOS program (in DOSBox, its own
// TALVIKC.EXE holding the record) logs them off, and the other way round.
// Both read and write the same record in the same file.
#include <gtest/gtest.h>

#include "dos/dos_layout.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"
#include "windows/wine_process.hpp"
#include "scenarios/scenario.hpp"

namespace talvikc::e2e {
namespace {

// The second user of SetUp's USERS, whose JOHN SMITH must come out in mixed case. The blanks
// count: 10 characters and 15 blanks fill the 25 of the name field, 10 and 14 the 24 of the city
// field.
const std::string kShown = kBanner + "John Smith               \nDallas, TX              \n 7 \n 12 \n";

class WindowsAndDos : public testing::Test {
protected:
    void SetUp() override
    {
        TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
        TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_not_installed());
        program_ = real_dos_executable();
        if (program_.empty()) GTEST_SKIP() << "the DOS program was not built";
        bbs_ = dir_.path() / "BBS";
        // Two users, because the node file's record number counts from 1: its 2 means JOHN SMITH,
        // and a program that took the first record would show FIRST instead.
        write_file(bbs_ / "USERS", user_record({"FIRST", "ONE"}) + user_record({"JOHN SMITH", "DALLAS, TX", 7, 12}));
        write_file(bbs_ / "LASTCALL.FD", lastcall_file());
        write_file(bbs_ / "TALVIKC.EXE", program_);
        write_file(bbs_ / "PCBOARD.SYS", node_file(2, 600));
        std::filesystem::create_directories(dir_.path() / "OUT");
        hand_to_wine_user(dir_.path());
    }
    void TearDown() override
    {
        if (HasFailure()) dir_.keep();
    }

    // The DOS program's run in the node directory, as a batch file starts it.
    void run_dos(const std::string& tail, const std::string& console)
    {
        // The batch file enters \BBS first, since PCBOARD.SYS is looked for in the current
        // directory and TALVIKC without a path then means the copy there. DONE.TXT is written
        // last, so it proves that the session got past the program's run.
        write_file(dir_.path() / "RUN.BAT", "@ECHO OFF\r\nCD \\BBS\r\n" +
                                                dosbox_run_lines("TALVIKC " + tail, "C:\\OUT\\RUN") +
                                                "CD \\\r\nECHO done> C:\\OUT\\DONE.TXT\r\nEXIT\r\n");
        const ProcessResult session = run_dosbox(dir_.path(), 120);
        ASSERT_FALSE(read_file(dir_.path() / "OUT" / "DONE.TXT").empty())
            << "DOSBox did not run the batch file to its end: " << session.output << session.errors;
        expect_run({tail, console}, dosbox_exit_code(dir_.path() / "OUT" / "RUN"),
                   read_file(dir_.path() / "OUT" / "RUN.TXT"), true);
    }
    void run_windows_program(const std::string& tail, const std::string& console)
    {
        const ProcessResult result = run_windows(bbs_, tail);
        expect_run({tail, console}, result.exit_code, result.output, true);
        EXPECT_EQ(result.errors, "");
    }
    // Compares the whole file, program and record together, so a byte changed elsewhere in the
    // executable fails too.
    void expect_saved(std::int16_t record, std::int16_t minute)
    {
        EXPECT_TRUE(read_file(bbs_ / "TALVIKC.EXE") == with_record(program_, handoff_bytes(record, minute)))
            << "TALVIKC.EXE does not hold record " << record << " at minute " << minute;
    }
    void expect_transferred()
    {
        const Bytes after = read_file(bbs_ / "LASTCALL.FD");
        // Stops at a file cut short, where the substr calls below could throw. The 168 bytes are
        // two records of 84, the mailer's and then the caller's.
        ASSERT_EQ(after.size(), 168u);
        EXPECT_TRUE(after.substr(0, 84) == lastcall_file().substr(0, 84)) << "the mailer's record changed";
        EXPECT_EQ(after.substr(84, 11), "\x0aJohn Smith");
        // Split in two because D is a hexadecimal digit: in one literal the escape would run on
        // into "Da". The 0Ah is the length, 10, of the text behind it.
        EXPECT_EQ(after.substr(115, 11), "\x0a" "Dallas, TX");
        expect_saved(0, 0);
    }

    ScratchDirectory dir_{"windows-and-dos"};
    std::filesystem::path bbs_;
    Bytes program_;
};

TEST_F(WindowsAndDos, WindowsLogsOnAndDosLogsOff)
{
    run_windows_program("USERS LASTCALL.FD /IN", kBanner);
    // Checked between the runs, so that a bad log-on is told apart from a bad log-off.
    expect_saved(2, 600);
    run_dos("USERS LASTCALL.FD", kShown);
    expect_transferred();
}

TEST_F(WindowsAndDos, DosLogsOnAndWindowsLogsOff)
{
    run_dos("USERS LASTCALL.FD /IN", kBanner);
    expect_saved(2, 600);
    run_windows_program("USERS LASTCALL.FD", kShown);
    expect_transferred();
}

}  // namespace
}  // namespace talvikc::e2e
