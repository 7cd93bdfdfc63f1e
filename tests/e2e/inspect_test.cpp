// talvikc-inspect on small fixtures: what it shows, its exit codes, and
// that it never changes a file.
#include <gtest/gtest.h>

#include "e2e/fixtures.hpp"
#include "e2e/native_process.hpp"

using namespace std::string_literals;

namespace talvikc::e2e {
namespace {

// The Shows test turns a row into one run of talvikc-inspect. The bytes in files serve twice, as
// what is written before the run and as what must still be there after it. The name becomes part
// of both the scratch directory's name and the test's name, so it must be unique in the table and
// made of letters, digits and underscores, as GoogleTest asks.
struct InspectCase {
    const char* name;
    std::vector<FileSpec> files;
    std::vector<std::string> arguments;
    int exit_code;
    std::string output;  // exact standard output, or empty for "not checked"
    std::string error;   // a text standard error must hold, or empty for none at all
};

// A LASTCALL.FD whose second record holds a known caller and moment.
Bytes known_lastcall()
{
    // Two records of 84 bytes. The second is replaced as a whole, while in the first just the name
    // changes and the rest stays as lastcall_file made it.
    Bytes file = lastcall_file(168);
    // The parts must add up to 84 bytes: 1 + 10 + 20 for the name, 1 + 10 + 30 for the city (so
    // its length byte is at 31), three words at 72, 74 and 76, two raw bytes at 78 and the time at
    // 80. The city's length byte is a literal of its own because D and a are hex digits, which
    // "\x0a" would otherwise swallow.
    Bytes second = "\x0aJohn Smith"s + Bytes(20, ' ') + "\x0a" "Dallas, TX" + Bytes(30, ' ') + le16(7) + le16(12) +
                   le16(20) + "\xAB\xCD"s + le32(739238400);
    file.replace(84, 84, second);
    // A name is a length byte followed by its text. With the length at 5, whatever lies behind
    // "Sysop" in the field does not belong to the name.
    file[0] = 5;
    file.replace(1, 5, "Sysop");
    return file;
}

// The expected numbers follow from the fixtures. Pages 105 and last page 480 give an image of 104
// * 512 + 480 = 53728 bytes; the record's position is 1024 more, 54752 counted from 1, and its
// four bytes end the file at 54755. Minute 1230 is 20 * 60 + 30. The node file of 53 bytes breaks
// off inside its minute: of 1234h the low byte 34h = 52 is left and the high byte reads as zero.
// USERS record 3 starts at 2 * 400 = 800.
const InspectCase kCases[] = {
    {"executable_holding_a_caller",
     {{"TALVIKC.EXE", with_record(mz_image(480, 105), handoff_bytes(17, 1230))}},
     {"TALVIKC.EXE"},
     0,
     "TALVIKC.EXE: executable, 54755 bytes\n"
     "  signature          \"MZ\"\n"
     "  last_page_bytes    480\n"
     "  page_count         105\n"
     "  load image         53728 bytes\n"
     "  handoff_position   54752 (file offsets 54751 to 54754)\n"
     "  user_record_number 17 (a caller waits for the logoff run)\n"
     "  logon_minute       1230 (20:30)\n",
     ""},
    {"executable_without_a_record",
     {{"talvikc.exe", mz_image(1, 1)}},
     {"talvikc.exe"},
     0,
     "talvikc.exe: executable, 6 bytes\n"
     "  signature          \"MZ\"\n"
     "  last_page_bytes    1\n"
     "  page_count         1\n"
     "  load image         1 bytes\n"
     "  handoff_position   1025 (file offsets 1024 to 1027)\n"
     "  hand-off record    none stored yet (the file ends 1018 bytes before it)\n",
     ""},
    {"executable_with_an_unusable_header",
     {{"TALVIKC.EXE", mz_image(512, 2)}},
     {"TALVIKC.EXE"},
     2,
     "",
     "TALVIKC.EXE: no MZ executable has a last page of more than 511 bytes"},
    {"executable_with_data_behind_the_record",
     {{"TALVIKC.EXE", exe_holding(1, 2) + "XY"}},
     {"TALVIKC.EXE"},
     2,
     "",
     "TALVIKC.EXE: 2 bytes lie behind the hand-off record"},
    {"executable_of_five_bytes", {{"TALVIKC.EXE", "MZ\x10\x00\x01"s}}, {"TALVIKC.EXE"}, 2, "", "too short for an MZ header"},
    {"short_node_file",
     {{"PCBOARD.SYS", node_file(3, 0x1234, 53)}},
     {"PCBOARD.SYS"},
     0,
     "PCBOARD.SYS: PCBoard node file, 53 bytes (the missing bytes of the first 145 read as zeros)\n"
     "  user_record_number 3\n"
     "  logon_minute       52 (00:52)\n",
     ""},
    {"user_record",
     {{"USERS", user_record({"A", "B"}) + user_record({"B", "C"}) + user_record({"  mary ann", "DALLAS,TX", 255, -2})}},
     {"USERS:3"},
     0,
     "USERS: PCBoard USERS record 3, bytes 800 to 1198\n"
     "  name   stored \"  mary ann               \"\n"
     "         logoff \"Mary Ann\" (8 characters)\n"
     "  city   stored \"DALLAS,TX               \"\n"
     "         logoff \"Dallas,TX\" (9 characters)\n"
     "  byte at 107   255\n"
     "  word at 108   -2\n",
     ""},
    {"users_without_a_record_number", {{"USERS", user_record({"A", "B"})}}, {"USERS"}, 2, "", "needs a record number"},
    {"users_record_zero", {{"USERS", user_record({"A", "B"})}}, {"users:USERS:0"}, 2, "", "from 1 to 32767"},
    {"last_caller_file",
     {{"LASTCALL.FD", known_lastcall()}},
     {"LASTCALL.FD"},
     0,
     "",  // checked line by line below
     ""},
    {"missing_file", {}, {"LASTCALL.FD"}, 1, "", "LASTCALL.FD: No such file or directory"},
    {"unknown_kind", {{"NOTES.TXT", "x"}}, {"NOTES.TXT"}, 2, "", "cannot tell what file this is"},
};

class Inspect : public testing::TestWithParam<InspectCase> {};

TEST_P(Inspect, Shows)
{
    const InspectCase& c = GetParam();
    ScratchDirectory dir(std::string("inspect-") + c.name);
    // The program runs inside this directory, so the rows can use bare file names, and the
    // expected output begins with the same bare name.
    for (const FileSpec& f : c.files) write_file(dir.path() / f.name, f.bytes);
    const ProcessResult result = run_native(dir.path(), c.arguments, TALVIKC_INSPECT_PATH);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.errors;
    if (!c.output.empty()) EXPECT_EQ(result.output, c.output);
    if (c.error.empty()) EXPECT_EQ(result.errors, "");
    else EXPECT_NE(result.errors.find(c.error), std::string::npos) << result.errors;
    // This holds for the failing rows too: a refused file must be as untouched as one that was
    // shown. Comparing inside EXPECT_TRUE keeps a failure to one line instead of printing a whole
    // binary file.
    for (const FileSpec& f : c.files) EXPECT_TRUE(read_file(dir.path() / f.name) == f.bytes) << f.name << " changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, Inspect, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<InspectCase>& info) { return info.param.name; });

// Fills in what the last_caller_file row leaves open, the text itself. The lines are looked for
// one by one, so their order is not checked. The time 739238400 is exactly 8556 days of 86400
// seconds after 1970 began, which gives midnight with no zone shift.
TEST(InspectLastCaller, BothRecordsFieldByField)
{
    ScratchDirectory dir("inspect-lastcall");
    write_file(dir.path() / "LASTCALL.FD", known_lastcall());
    const ProcessResult result = run_native(dir.path(), {"LASTCALL.FD"}, TALVIKC_INSPECT_PATH);
    // Without a successful run there is no listing to search, so the test stops here instead of
    // reporting each line as missing.
    ASSERT_EQ(result.exit_code, 0);
    const std::string& out = result.output;
    for (const char* expected :
         {"LASTCALL.FD: FrontDoor last-caller file, 168 bytes\n", "  record 1 (bytes 0 to 83)\n",
          "    caller_name     \"Sysop\" (length 5)\n",
          "  record 2 (bytes 84 to 167), the one TALVIKC writes\n",
          "    caller_name     \"John Smith\" (length 10)\n", "    caller_city     \"Dallas, TX\" (length 10)\n",
          "    carried_byte    7\n", "    carried_word    12\n", "    minutes_online  20\n",
          "    bytes 78 and 79 AB CD (FrontDoor's)\n",
          "    system_time     739238400 = 1993-06-05 00:00:00 (local time)\n"})
        EXPECT_NE(out.find(expected), std::string::npos) << "missing: " << expected << "in:\n" << out;
}

TEST(InspectHelp, ExplainsItselfAndExitsZero)
{
    ScratchDirectory dir("inspect-help");
    const ProcessResult result = run_native(dir.path(), {"--help"}, TALVIKC_INSPECT_PATH);
    EXPECT_EQ(result.exit_code, 0);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // asks whether the output begins with the usage line.
    EXPECT_EQ(result.output.rfind("usage: talvikc-inspect FILE...", 0), 0u);
    EXPECT_NE(result.output.find("Nothing is written."), std::string::npos);
}

}  // namespace
}  // namespace talvikc::e2e
