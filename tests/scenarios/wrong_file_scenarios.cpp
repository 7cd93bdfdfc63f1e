// Scenarios of a sysop's slips: each of the four files given in another's
// place (the other files, the same file twice, an empty file, a text file,
// one of NULs, one of FFh bytes, a directory, a file of other records, a
// file cut short). Whatever the run says, nothing may change but the
// second record of a real LASTCALL.FD and the hand-off record.
#include <gtest/gtest.h>

#include "support/fixtures.hpp"
#include "scenarios/scenario.hpp"

using namespace std::string_literals;

namespace talvikc::e2e {
namespace {

// Two records of 400 bytes, 800 in all. Record 2, from byte 400, is John Smith with 7 in the byte
// at 107 and 12 in the word at 108. The record number held by the executable picks the record, so
// exe_holding(2, 600) leads to him and exe_holding(1, 600) to the first.
const Bytes kUsers = user_record({"FIRST CALLER", "ONE"}) + user_record({"JOHN SMITH", "DALLAS, TX", 7, 12});
// At its full 145 bytes this is shorter than one USERS record, so in the place of USERS it can be
// asked for record 1 or, past its end, for record 2. The rows write that length out as 145.
const Bytes kNode = node_file(2, 600);
// A file of text, as a batch file or a mistyped name gives: no NUL in it.
const Bytes kText = "This is a text file, not a USERS file. It has no NUL bytes at all.\r\n";
// 800 bytes make two whole USERS records, so record 2 exists and the refusal comes from its
// content, not from the file's length.
const Bytes kNuls(800, '\0');
// Also two whole records. Every field reads as its extreme: the byte at 107 shows as 255, the
// signed word at 108 as -1.
const Bytes kFFs(800, '\xFF');

// USERS of another record size (218 bytes): names and cities in the same
// places, then fields that hold NULs.
Bytes other_records()
{
    // Each record is 25 + 24 + 8 + 161 = 218 bytes, and four give 872, enough for a whole 400-byte
    // record 2. That record starts at byte 400, which is byte 182 of the second one here, among
    // its NULs, so its name is refused.
    Bytes out;
    for (const char* name : {"FIRST CALLER", "JOHN SMITH", "THIRD", "FOURTH"})
        out += padded(name, 25) + padded("DALLAS, TX", 24) + "SECRET  " + Bytes(161, '\0');
    return out;
}

// LASTCALL.FD as a mailer keeps it: counted texts padded with NULs.
Bytes frontdoor_record(const std::string& name, const std::string& location)
{
    // A length byte and 30 bytes, then a length byte and 40 bytes: 72 so far. The name must not
    // exceed 30 bytes nor the location 40, since the padding counts are unsigned subtractions.
    Bytes out = static_cast<char>(name.size()) + name + Bytes(30 - name.size(), '\0') +
                static_cast<char>(location.size()) + location + Bytes(40 - location.size(), '\0');
    // Four words and one long add 12 bytes, which brings the record to 84, the size that
    // expect_only_allowed_changes cuts by.
    return out + le16(2) + le16(201) + le16(0) + le16(0) + le32(739238400);
}
// 168 bytes, the size the rows give to beyond(). Read as a node file, the words at 23 and 52 both
// fall in the NUL padding of the first record, hence names_nobody_note(0, 0).
const Bytes kFrontDoor = frontdoor_record("Sysop", "Oslo") + frontdoor_record("Jane Doe", "Bergen");

// The name fills 25 columns and the city 24, padding included. A number has a blank on each side,
// but a minus sign takes the place of the first one, as in "-1 ". The state at the city's end
// stays in capitals.
const std::string kJohnShown = kBanner + "John Smith               \nDallas, TX              \n 7 \n 12 \n";

// What a row lets change.
enum class Change {
    Nothing,           // every file as it was
    // Both halves go together: a run that writes the caller must also zero the record in
    // TALVIKC.EXE.
    CallerTransferred, // record 2 of LASTCALL.FD, and the record cleared
};

// The rows fill this by position, so the order of the fields matters. A row that leaves out the
// last one gets an empty directory name and runs on every program.
struct Row {
    std::string name;
    // The second word must name the file in LASTCALL.FD's place, because the check takes it from
    // here.
    std::string tail;
    std::vector<BoardFile> files;
    std::string console;
    int exit_code;
    std::string note;  // on a Unix host's standard error
    Change change;
    std::string directory;  // a directory in a file's place, made by the native runner alone
};

// The order of the files carries no meaning; with() finds them by name.
std::vector<BoardFile> bbs(const Bytes& exe)
{
    return {{"USERS", kUsers}, {"LASTCALL.FD", kFrontDoor}, {"PCBOARD.SYS", kNode}, {"TALVIKC.EXE", exe}};
}

// The BBS with `name` holding `bytes` in place of its own file, or beside
// the others when it is none of them.
std::vector<BoardFile> with(const std::string& name, const Bytes& bytes, const Bytes& exe = exe_holding(2, 600))
{
    // Unless a row gives another executable, the record waiting is number 2 with minute 600. A row
    // that replaces TALVIKC.EXE itself passes the new content as bytes, which then overwrites this
    // default.
    std::vector<BoardFile> files = bbs(exe);
    for (BoardFile& f : files)
        if (f.name == name) {
            f.bytes = bytes;
            return files;
        }
    // A new name such as WRONG.DAT leaves all four proper files in place, so the check also covers
    // the ones the command line passed over.
    files.push_back({name, bytes});
    return files;
}

std::string refused(const std::string& file, const std::string& why)
{
    return "talvikc: " + file + ": " + why + "\n";
}
// Records count from 1, so record 2 starts at byte 400. The name and city take 49 bytes: a file
// cut at 430 ends inside them and is refused, one cut at 449 is accepted and its missing numbers
// show as 0.
std::string not_users(const std::string& file, int record, const std::string& why)
{
    return refused(file, "record " + std::to_string(record) + " is no PCBoard user record of 400 bytes: " + why);
}
// For a file that ends before the record starts: record 2 needs more than 400 bytes, and 168, 145
// or 0 fall short. The size is that of the file as laid out, so it changes with the fixtures.
std::string beyond(const std::string& file, int record, std::size_t size)
{
    return refused(file, "no record " + std::to_string(record) + ": the file is " + std::to_string(size) +
                             " bytes long, 400 bytes a record");
}
// The length is the file's first byte. Text starting with 'T' gives 84 and FFh gives 255, both
// over 30. The name is judged before the location: a file of FFh bytes breaks both limits and gets
// this message.
const std::string kNameLength = "not a FrontDoor last-caller file: its first record's name length is more than 30";
const std::string kLocationLength =
    "not a FrontDoor last-caller file: its first record's location length is more than 40";

// Each row's console and note follow from the bytes its file has at the offsets where the expected
// one keeps its fields. A change to a fixture's text or layout therefore changes the numbers and
// messages here.
std::vector<Row> rows()
{
    const std::string logoff = "USERS LASTCALL.FD";
    const std::string wrong_users = "WRONG.DAT LASTCALL.FD";
    const std::string wrong_lastcall = "USERS WRONG.DAT";
    // This run takes the words at 23 and 52 of PCBOARD.SYS. In kText these are "t " and " b", that
    // is 2074h = 8308 and 6220h = 25120, the numbers its note shows. Cut to 53 bytes, the file
    // lacks the second byte of the minute and counts as too short.
    const std::string logon = "USERS LASTCALL.FD /IN";
    const std::string bad = fatal("Bad file format");
    const std::string past_end = fatal("Input past end of file");
    // The caller is on the screen before LASTCALL.FD is judged, so the failure report follows his
    // lines instead of replacing them.
    const std::string john_refused = kJohnShown + bad;
    const std::string no_exe = kBanner + fatal("Bad file format");
    // The word at offset 2 holds the bytes in the last page. In kUsers it is "RS", 5352h = 21330,
    // far above 511. A file of NULs passes this test with 0 and fails on its page count instead.
    const std::string last_page = "no MZ executable has a last page of more than 511 bytes";
    const std::string not_dos = "not a DOS program", text = "a script or batch file, not a program";
    // An image with no record behind it. Since the check compares the whole file, a record saved
    // by mistake would show as a longer file.
    const Bytes fresh = standard_exe();
    return {
        // USERS in the place of USERS ...
        {"users_and_lastcall_swapped_caller_1", "LASTCALL.FD USERS", with("TALVIKC.EXE", exe_holding(1, 600)),
         kBanner + bad, 255, not_users("LASTCALL.FD", 1, "a NUL among its name's bytes"), Change::Nothing},
        {"users_and_lastcall_swapped_caller_2", "LASTCALL.FD USERS", bbs(exe_holding(2, 600)), kBanner + past_end, 255,
         beyond("LASTCALL.FD", 2, 168), Change::Nothing},
        {"users_as_the_node_file_caller_1", "PCBOARD.SYS LASTCALL.FD", with("TALVIKC.EXE", exe_holding(1, 600)),
         kBanner + bad, 255, not_users("PCBOARD.SYS", 1, "a NUL among its name's bytes"), Change::Nothing},
        {"users_as_the_node_file_caller_2", "PCBOARD.SYS LASTCALL.FD", bbs(exe_holding(2, 600)), kBanner + past_end,
         255, beyond("PCBOARD.SYS", 2, 145), Change::Nothing},
        {"users_as_the_executable", "TALVIKC.EXE LASTCALL.FD", bbs(exe_holding(2, 600)), kBanner + bad, 255,
         not_users("TALVIKC.EXE", 2, "a NUL among its name's bytes"), Change::Nothing},
        {"users_empty", wrong_users, with("WRONG.DAT", ""), kBanner + past_end, 255, beyond("WRONG.DAT", 2, 0),
         Change::Nothing},
        {"users_of_text", wrong_users, with("WRONG.DAT", kText, exe_holding(1, 600)),
         kBanner + "This Is A Text File, Not \nA Users File. It Has NO \n 0 \n 0 \n", 0, "", Change::CallerTransferred},
        {"users_of_nuls", wrong_users, with("WRONG.DAT", kNuls), kBanner + bad, 255,
         not_users("WRONG.DAT", 2, "a NUL among its name's bytes"), Change::Nothing},
        {"users_of_ff_bytes", wrong_users, with("WRONG.DAT", kFFs),
         kBanner + Bytes(25, '\xFF') + "\n" + Bytes(24, '\xFF') + "\n 255 \n-1 \n", 0, "", Change::CallerTransferred},
        {"users_of_218_byte_records", wrong_users, with("WRONG.DAT", other_records()), kBanner + bad, 255,
         not_users("WRONG.DAT", 2, "a NUL among its name's bytes"), Change::Nothing},
        {"users_cut_inside_the_city", wrong_users, with("WRONG.DAT", kUsers.substr(0, 430)), kBanner + bad, 255,
         not_users("WRONG.DAT", 2, "the file ends inside its name and city"), Change::Nothing},
        {"users_cut_after_the_city", wrong_users, with("WRONG.DAT", kUsers.substr(0, 449)),
         kBanner + "John Smith               \nDallas, TX              \n 0 \n 0 \n", 0, "", Change::CallerTransferred},
        {"users_a_directory", "SUBDIR LASTCALL.FD", bbs(exe_holding(2, 600)), missing_file("Users file", "SUBDIR"), 0,
         refused("SUBDIR", "Is a directory"), Change::Nothing, "SUBDIR"},

        // ... in the place of LASTCALL.FD ...
        {"users_named_twice", "USERS USERS", bbs(exe_holding(2, 600)), john_refused, 255,
         refused("USERS", kNameLength), Change::Nothing},
        {"lastcall_is_the_node_file", "USERS PCBOARD.SYS", bbs(exe_holding(2, 600)), john_refused, 255,
         refused("PCBOARD.SYS", kLocationLength), Change::Nothing},
        {"lastcall_is_the_executable", "USERS TALVIKC.EXE", bbs(exe_holding(2, 600)), john_refused, 255,
         refused("TALVIKC.EXE", kNameLength), Change::Nothing},
        {"lastcall_empty", wrong_lastcall, with("WRONG.DAT", ""), kJohnShown, 0, "", Change::CallerTransferred},
        {"lastcall_of_text", wrong_lastcall, with("WRONG.DAT", kText), john_refused, 255,
         refused("WRONG.DAT", kNameLength), Change::Nothing},
        {"lastcall_of_nuls", wrong_lastcall, with("WRONG.DAT", Bytes(168, '\0')), kJohnShown, 0, "",
         Change::CallerTransferred},
        {"lastcall_of_ff_bytes", wrong_lastcall, with("WRONG.DAT", kFFs), john_refused, 255,
         refused("WRONG.DAT", kNameLength), Change::Nothing},
        {"lastcall_cut_inside_the_first_record", wrong_lastcall, with("WRONG.DAT", lastcall_file(20)), kJohnShown, 0,
         "", Change::CallerTransferred},
        {"lastcall_a_directory", "USERS SUBDIR", bbs(exe_holding(2, 600)), missing_file("FrontDoor file", "SUBDIR"),
         0, refused("SUBDIR", "Is a directory"), Change::Nothing, "SUBDIR"},

        // ... in the place of PCBOARD.SYS: nobody to save ...
        {"node_file_is_users", logon, with("PCBOARD.SYS", kUsers, fresh), kBanner, 0, names_nobody_note(8224, -26993),
         Change::Nothing},
        {"node_file_is_lastcall", logon, with("PCBOARD.SYS", kFrontDoor, fresh), kBanner, 0, names_nobody_note(0, 0),
         Change::Nothing},
        {"node_file_is_an_executable", logon, with("PCBOARD.SYS", exe_holding(2, 600), fresh), kBanner, 0,
         names_nobody_note(-21339, 31861), Change::Nothing},
        {"node_file_of_text", logon, with("PCBOARD.SYS", kText, fresh), kBanner, 0, names_nobody_note(8308, 25120),
         Change::Nothing},
        {"node_file_of_nuls", logon, with("PCBOARD.SYS", kNuls, fresh), kBanner, 0, names_nobody_note(0, 0),
         Change::Nothing},
        {"node_file_of_ff_bytes", logon, with("PCBOARD.SYS", kFFs, fresh), kBanner, 0, names_nobody_note(-1, -1),
         Change::Nothing},
        {"node_file_cut_before_the_minute", logon, with("PCBOARD.SYS", kNode.substr(0, 53), fresh), kBanner, 0,
         kShortNodeFileNote, Change::Nothing},

        // ... and in the place of TALVIKC.EXE.
        {"executable_is_users", logon, with("TALVIKC.EXE", kUsers), no_exe, 255, wrong_program_note(not_dos, last_page),
         Change::Nothing},
        {"executable_is_lastcall", logon, with("TALVIKC.EXE", kFrontDoor), no_exe, 255,
         wrong_program_note(not_dos, last_page), Change::Nothing},
        {"executable_is_the_node_file", logon, with("TALVIKC.EXE", kNode), no_exe, 255,
         wrong_program_note(not_dos, last_page), Change::Nothing},
        {"executable_of_one_byte", logon, with("TALVIKC.EXE", "M"), kBanner + fatal("Input past end of file"), 255,
         refused("TALVIKC.EXE", "shorter than an MZ header (6 bytes): copy the DOS TALVIKC.EXE of the release into "
                                "this directory"),
         Change::Nothing},
        {"executable_of_text", logon, with("TALVIKC.EXE", kText), no_exe, 255, wrong_program_note(text, last_page),
         Change::Nothing},
        {"executable_of_nuls", logon, with("TALVIKC.EXE", kNuls), no_exe, 255,
         wrong_program_note(not_dos, "no MZ executable has no pages"), Change::Nothing},
        {"executable_of_ff_bytes", logon, with("TALVIKC.EXE", kFFs), no_exe, 255,
         wrong_program_note(not_dos, last_page), Change::Nothing},
    };
}

// Every file as it was, but what the row lets change.
void expect_only_allowed_changes(const Outcome& outcome, const Row& row)
{
    // The file named in LASTCALL.FD's place: the second word of the tail.
    const std::size_t second = row.tail.find(' ') + 1;
    // For "USERS LASTCALL.FD /IN" the word starts at 6 and the next blank is at 17, giving 11
    // characters. With no further blank, find gives npos and substr stops at the end of the tail.
    const std::string lastcall_name = row.tail.substr(second, row.tail.find(' ', second) - second);
    for (const BoardFile& before : row.files) {
        const Bytes after = outcome.file(before.name);
        const bool is_lastcall = before.name == lastcall_name;
        // This comes before the LASTCALL.FD case. It expects the standard image with a zeroed
        // record, so a row that transfers a caller must start from exe_holding(). Where
        // TALVIKC.EXE itself was refused as LASTCALL.FD, the change is Nothing and the exact
        // comparison applies.
        if (before.name == "TALVIKC.EXE" && row.change != Change::Nothing) {
            EXPECT_TRUE(after == exe_holding(0, 0)) << "the record was not cleared";
        } else if (is_lastcall && row.change == Change::CallerTransferred) {
            // A file shorter than two records must grow to 168 bytes with zeros in the gap: one of
            // 20 bytes keeps those 20, and the rest of its first record is zero. The max keeps a
            // longer file from being cut.
            Bytes old = before.bytes;
            old.resize(std::max<std::size_t>(old.size(), 168), '\0');
            // This must end the function on a mismatch, since substr(168) throws on a shorter
            // file.
            ASSERT_EQ(after.size(), old.size()) << before.name;
            EXPECT_TRUE(after.substr(0, 84) == old.substr(0, 84)) << before.name << ": the first record changed";
            EXPECT_TRUE(after.substr(168) == old.substr(168)) << before.name << ": bytes from 168 on changed";
            // Only a difference is asked for here, not the record's content.
            EXPECT_FALSE(after.substr(84, 84) == old.substr(84, 84)) << before.name << ": no caller was written";
        } else {
            // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
            EXPECT_TRUE(after == before.bytes) << before.name << " changed";
        }
    }
}

}  // namespace

// Turns each row into one scenario with a single run. The log member keeps its default, Unchecked,
// so these scenarios make no claim about TALVIKC.LOG.
std::vector<Scenario> wrong_file_scenarios()
{
    std::vector<Scenario> s;
    for (const Row& row : rows()) {
        // The check holds a copy of the row because it runs long after the list from rows() is
        // gone. A row with a directory needs HostFiles, which leaves out the DOS program.
        Scenario scenario{.name = "wrong_file_" + row.name,
                          .files = row.files,
                          .runs = {{row.tail, row.console, row.exit_code, row.note}},
                          .check = [row](const Outcome& o) { expect_only_allowed_changes(o, row); },
                          .facts = row.directory.empty() ? Facts{} : Facts{.needs = {Fact::HostFiles}}};
        if (!row.directory.empty())
            scenario.prepare = [dir = row.directory](const std::filesystem::path& root) {
                // The directory is not among the row's files, so the check never tries to read it
                // as one.
                std::filesystem::create_directory(root / dir);
            };
        s.push_back(std::move(scenario));
    }
    return s;
}

}  // namespace talvikc::e2e
