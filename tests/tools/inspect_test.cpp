// talvikc-inspect on small fixtures: what it shows, its exit codes, and
// that it never changes a file.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "version/version.hpp"
#include "support/fixtures.hpp"
#include "support/inspect_cases.hpp"
#include "support/native_process.hpp"

using namespace std::string_literals;

namespace talvikc::e2e {
namespace {

class Inspect : public testing::TestWithParam<InspectCase> {};

// Each case gets its own scratch directory, named after it. The inspector runs there, so a case's
// arguments can name its files without a path.
TEST_P(Inspect, Shows)
{
    const InspectCase& c = GetParam();
    ScratchDirectory dir(std::string("inspect-") + c.name);
    for (const BoardFile& f : c.files) write_file(dir.path() / f.name, f.bytes);
    const ProcessResult result = run_native(dir.path(), c.arguments, TALVIKC_INSPECT_PATH);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.errors;
    // An empty expected output leaves the real one unchecked; any other text must match in full.
    if (!c.output.empty()) EXPECT_EQ(result.output, c.output);
    // An empty expected error is stricter: nothing at all may reach the error stream. A text given
    // here need only occur somewhere in it.
    if (c.error.empty()) EXPECT_EQ(result.errors, "");
    else EXPECT_NE(result.errors.find(c.error), std::string::npos) << result.errors;
    // Comparing inside EXPECT_TRUE makes a failure print the file's name instead of its bytes.
    for (const BoardFile& f : c.files) EXPECT_TRUE(read_file(dir.path() / f.name) == f.bytes) << f.name << " changed";
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Inspect, testing::ValuesIn(kInspectCases),
                         [](const testing::TestParamInfo<InspectCase>& info) { return info.param.name; });

TEST(InspectOutput, AFailedWriteIsAFailure)
{
    ScratchDirectory dir("inspect-full");
    write_file(dir.path() / "PCBOARD.SYS", node_file(3, 600));
    // /dev/full opens normally but refuses each write with ENOSPC, so only a program that checks
    // its writes can notice. The shell is needed for the redirections.
    const int status = std::system(("cd '" + dir.path().string() + "' && " TALVIKC_INSPECT_PATH
                                    " PCBOARD.SYS > /dev/full 2> errors.txt").c_str());
    // system() returns a wait status, and WEXITSTATUS means something only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(read_file(dir.path() / "errors.txt").find("standard output: No space left on device"), std::string::npos);
}

// A read that fails is no end of the file: the inspector says so and
// exits 1, rather than showing the missing bytes as zeros.
TEST(InspectText, AFailedReadIsNoEndOfFile)
{
    ScratchDirectory dir("inspect-read-error");
    write_file(dir.path() / "LASTCALL.FD", lastcall_file());
    // The assignments stand after cd and directly before the inspector, so the preload reaches
    // that process and not the shell. AddressSanitizer would otherwise refuse to start with
    // another library loaded ahead of its runtime.
    const std::string command = "cd '" + dir.path().string() +
                                "' && TALVIKC_FAIL_READ=1 ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='" +
                                TALVIKC_FAILING_READ "' " TALVIKC_INSPECT_PATH " LASTCALL.FD > OUT.TXT 2> ERR.TXT";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(read_file(dir.path() / "ERR.TXT").find("LASTCALL.FD: Input/output error"), std::string::npos)
        << read_file(dir.path() / "ERR.TXT");
}

// Seconds since 1970 before 1970 count back from its midnight.
TEST(InspectText, TimesBefore1970)
{
    ScratchDirectory dir("inspect-1969");
    // 6 bytes of length and name plus 74 zeros put the time at offset 80, the number shown in the
    // output. The cast keeps the bits of -86400, one day before 1970: 0xFFFEAE80.
    write_file(dir.path() / "LASTCALL.FD",
               "\x05Sysop"s + Bytes(74, '\0') + le32(static_cast<std::uint32_t>(-86400)) + Bytes(84, '\0'));
    const ProcessResult result = run_native(dir.path(), {"LASTCALL.FD"}, TALVIKC_INSPECT_PATH);
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_NE(result.output.find("time (80)        -86400 = 1969-12-31 00:00:00 (local)"), std::string::npos)
        << result.output;
}

// PCBoard and FrontDoor write the DOS code page: its letters reach a UTF-8
// terminal as letters, not as C1 control codes.
TEST(InspectText, DecodesTheDosCodePage)
{
    ScratchDirectory dir("inspect-cp437");
    write_file(dir.path() / "USERS", user_record({"M\x9ALLER, J\x99RG", "G\x94TEBORG"}));
    const ProcessResult result = run_native(dir.path(), {"USERS:1"}, TALVIKC_INSPECT_PATH);
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_NE(result.output.find("stored             \"M\xC3\x9CLLER, J\xC3\x96RG "), std::string::npos)
        << result.output;
    // Only A-Z turn to lower case here: the bytes 9A and 99 stay capital umlauts, and the padding
    // blanks are gone.
    EXPECT_NE(result.output.find("logoff run writes  \"M\xC3\x9Cller, J\xC3\x96rg\""), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("\"G\xC3\xB6teborg\""), std::string::npos) << result.output;
}

TEST(InspectHelp, ExplainsItselfAndExitsZero)
{
    ScratchDirectory dir("inspect-help");
    const ProcessResult result = run_native(dir.path(), {"--help"}, TALVIKC_INSPECT_PATH);
    EXPECT_EQ(result.exit_code, 0);
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(result.output.rfind("Usage: talvikc-inspect [--json | --brief] [--] FILE...", 0), 0u);
    EXPECT_NE(result.output.find("Nothing is written."), std::string::npos);
    EXPECT_NE(result.output.find("--json     JSON Lines"), std::string::npos);
    const std::string last = "\nReport bugs to: " + std::string(kBugAddress) + "\n";
    // min keeps the start from wrapping below zero when the output is shorter than the expected
    // last line.
    EXPECT_EQ(result.output.substr(result.output.size() - std::min(result.output.size(), last.size())), last);
}

}  // namespace
}  // namespace talvikc::e2e
