// The unattended form of a batch line, in DOSBox-X with nobody at the
// keyboard: "< NUL" lets a failure report show without waiting for a key,
// so the batch file goes on and the board comes back up. (Without it the
// session would hang at "Hit any key to return to system".)
#include <gtest/gtest.h>

#include "dos/dosbox_x.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

TEST(UnattendedInDosboxX, AFailureReportDoesNotStopTheBatchFile)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_x_not_installed());
    const Bytes program = real_dos_executable();
    if (program.empty()) GTEST_SKIP() << "no DOS build";
    ScratchDirectory dir("unattended");
    const std::filesystem::path c = dir.path() / "C";
    write_file(c / "PCB" / "TALVIKC.EXE", program);
    write_file(c / "PCB" / "USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12}));
    write_file(c / "PCB" / "LASTCALL.FD", lastcall_file(224));
    // The run fails: the TALVIKC.EXE of the directory it runs in is no program.
    write_file(c / "BAD" / "TALVIKC.EXE", "not a program");

    DosXPlan plan;
    plan.root = c;
    plan.press_keys = false;
    plan.commands = {{"\\BAD", "C:\\PCB\\TALVIKC C:\\PCB\\USERS C:\\PCB\\LASTCALL.FD < NUL"}, {"", "ECHO NEXT"}};
    std::vector<DosXResult> results;
    ASSERT_EQ(run_dosbox_x(plan, dir.path() / "results", results), "");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].exit_code, 255);
    EXPECT_NE(results[0].console.find("Bad file format in module TALVIKC  at address "), std::string::npos)
        << results[0].console;
    EXPECT_EQ(results[0].console.find("Hit any key"), std::string::npos) << results[0].console;
    EXPECT_EQ(results[1].console, "NEXT\r\n") << "the batch file does not go on";
}

}  // namespace
}  // namespace talvikc::e2e
