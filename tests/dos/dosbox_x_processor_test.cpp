// A processor before the 80386, in DOSBox-X: the program says that it needs
// an 80386 and ends with ERRORLEVEL 255 before it touches a file, and the
// batch file goes on. Without the test at its start the first 32-bit
// instruction is an invalid opcode there and the machine hangs.
#include <gtest/gtest.h>

#include "dos/dosbox_x.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

class OlderProcessor : public testing::TestWithParam<const char*> {};

TEST_P(OlderProcessor, RefusesBeforeTouchingAFileAndTheBatchGoesOn)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_x_not_installed());
    const Bytes program = real_dos_executable();
    if (program.empty()) GTEST_SKIP() << "no DOS build";
    ScratchDirectory dir(std::string("cpu-") + GetParam());
    const std::filesystem::path c = dir.path() / "C";
    const Bytes node = node_file(1, 600);
    const Bytes users = user_record({"JOHN SMITH", "DALLAS, TX", 7, 12});
    const Bytes lastcall = lastcall_file(224);
    write_file(c / "TALVIKC.EXE", program);
    write_file(c / "PCBOARD.SYS", node);
    write_file(c / "USERS", users);
    write_file(c / "LASTCALL.FD", lastcall);

    DosXPlan plan;
    plan.root = c;
    plan.cputype = GetParam();
    plan.commands = {{"", "TALVIKC USERS LASTCALL.FD /IN /DEBUG"}, {"", "ECHO NEXT"}};
    std::vector<DosXResult> results;
    ASSERT_EQ(run_dosbox_x(plan, dir.path() / "results", results), "");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].exit_code, 255);
    EXPECT_EQ(results[0].console, "TALVIKC needs an 80386 or later processor.\r\n");
    EXPECT_EQ(results[1].console, "NEXT\r\n") << "the batch file does not go on";

    EXPECT_TRUE(read_file(c / "TALVIKC.EXE") == program) << "TALVIKC.EXE changed";
    EXPECT_FALSE(std::filesystem::exists(c / "TALVIKC.LOG")) << "a log was written";
    EXPECT_TRUE(read_file(c / "PCBOARD.SYS") == node);
    EXPECT_TRUE(read_file(c / "USERS") == users);
    EXPECT_TRUE(read_file(c / "LASTCALL.FD") == lastcall);
}

INSTANTIATE_TEST_SUITE_P(Cpus, OlderProcessor, testing::Values("8086", "286"));

}  // namespace
}  // namespace talvikc::e2e
