// Scenarios of the hand-off record in TALVIKC.EXE and of the logon run.
#include "support/fixtures.hpp"
#include "scenarios/scenario.hpp"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace talvikc::e2e {
namespace {

const std::string kLogon = "USERS LASTCALL.FD /IN";
const std::string kLogonDebug = "USERS LASTCALL.FD /IN /DEBUG";
const Lines kLogNodeRead = {" - Checking for PCBOARD.SYS", " - Getting PCBOARD.SYS info",
                            " - Info retrieved from PCBOARD.SYS"};

std::vector<BoardFile> logon_files(Bytes exe, Bytes node)
{
    return {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX"})},
            {"LASTCALL.FD", lastcall_file()},
            {"TALVIKC.EXE", std::move(exe)},
            {"PCBOARD.SYS", std::move(node)}};
}


}  // namespace

std::vector<Scenario> handoff_scenarios()
{
    std::vector<Scenario> s;

    // Where the record goes: 1,023 bytes behind the image for every header,
    // a full last page included; the image itself never changes.
    struct Header {
        const char* name;
        std::uint16_t last_page_bytes, page_count;
        std::size_t record_offset;
    };
    for (const Header& h : {Header{"480_105", 480, 105, 54751}, Header{"1_1", 1, 1, 1024},
                            Header{"511_3", 511, 3, 2558}, Header{"0_2_full_last_page", 0, 2, 2047}}) {
        const Bytes image = mz_image(h.last_page_bytes, h.page_count);
        const std::size_t offset = h.record_offset;
        s.push_back({.name = std::string("logon_record_position_") + h.name,
                     .files = logon_files(image, node_file(1, 600)),
                     .runs = {{kLogon, kBanner}},
                     .check = [image, offset](const Outcome& outcome) {
                         const Bytes exe = outcome.file("TALVIKC.EXE");
                         ASSERT_EQ(exe.size(), offset + 4);
                         EXPECT_EQ(exe.substr(offset), "\x01\x00\x58\x02"s);
                         EXPECT_TRUE(exe.substr(0, image.size()) == image) << "the image changed";
                         EXPECT_EQ(exe.substr(image.size(), offset - image.size()),
                                   Bytes(offset - image.size(), '\0'));
                     }});
    }

    s.push_back({.name = "logon_run_logs_every_step",
                 .files = logon_files(standard_exe(), node_file(17, 1230)),
                 .runs = {{kLogonDebug, kBanner}},
                 .log = log_lines(log_to_banner(kLogonDebug) + kLogHandoffRead + kLogNodeRead +
                                  Lines{" - Updating TALVIKC.EXE", kLogEnded}),
                 .expect_files = {{"TALVIKC.EXE", exe_holding(17, 1230)}}});

    // A caller still waiting is replaced, and the log says whom: record 9
    // at the first run, the same caller 12 at the second.
    s.push_back({.name = "logon_replaces_an_earlier_caller_and_keeps_the_length",
                 .files = logon_files(exe_holding(9, 100), node_file(12, 700)),
                 .runs = {{kLogonDebug, kBanner, 0, replaced_note(9, 100, "01:40")},
                          {kLogonDebug, kBanner, 0, replaced_note(12, 700, "11:40")}},
                 .log = log_lines(log_to_banner(kLogonDebug) + kLogHandoffRead + kLogNodeRead +
                                  Lines{" - Replacing waiting caller, record 12",
                                        " - Updating TALVIKC.EXE", kLogEnded}),
                 .expect_files = {{"TALVIKC.EXE", exe_holding(12, 700)}}});

    // A TALVIKC.EXE that another node reaches too, by a second hard link or
    // through a symbolic link: the caller is saved, and the note says that
    // nodes sharing the file share one waiting caller. (Wine shows a Unix
    // symbolic link as the file it leads to: the Unix program alone.)
    const std::string shared = ": nodes that share this file share one waiting caller; give each node its own "
                               "copy of TALVIKC.EXE\n";
    s.push_back({.name = "logon_into_a_hard_linked_executable_names_the_sharing",
                 .files = logon_files(standard_exe(), node_file(12, 700)),
                 .runs = {{kLogon, kBanner, 0, "talvikc: <DIR>TALVIKC.EXE: a file of 2 names (hard links)" + shared}},
                 .expect_files = {{"TALVIKC.EXE", exe_holding(12, 700)}, {"NODE2.EXE", exe_holding(12, 700)}},
                 .facts = {.needs = {Fact::HostFiles}},
                 .prepare = [](const std::filesystem::path& dir) {
                     std::filesystem::create_hard_link(dir / "TALVIKC.EXE", dir / "NODE2.EXE");
                 }});
    s.push_back({.name = "logon_through_a_symbolic_link_names_the_sharing",
                 .files = {{"USERS", user_record({"A", "B"})},
                           {"LASTCALL.FD", lastcall_file()},
                           {"PCBOARD.SYS", node_file(12, 700)},
                           {"NODE1/TALVIKC.EXE", standard_exe()}},
                 .runs = {{kLogon, kBanner, 0, "talvikc: <DIR>TALVIKC.EXE: a symbolic link" + shared}},
                 .expect_files = {{"NODE1/TALVIKC.EXE", exe_holding(12, 700)}},
                 .facts = {.needs = {Fact::HostFiles, Fact::ByteNames}},
                 .prepare = [](const std::filesystem::path& dir) {
                     std::filesystem::create_symlink("NODE1/TALVIKC.EXE", dir / "TALVIKC.EXE");
                 }});

    // Record numbers 1 to 32,767 are saved with a logon minute of the day
    // (0 to 1,439); 0 and below, or any other minute, save nothing.
    struct Node {
        const char* name;
        Bytes node;
        Bytes saved;  // the record written, or empty for none
        std::string note = {};  // where nothing is saved, the note that says why
    };
    const Node nodes[] = {
        {"largest_record_number", node_file(32767, 1439), handoff_bytes(32767, 1439)},
        {"first_minute_of_the_day", node_file(1, 0), handoff_bytes(1, 0)},
        {"minute_1440", node_file(17, 1440), {}, names_nobody_note(17, 1440)},
        {"minute_minus_1", node_file(17, -1), {}, names_nobody_note(17, -1)},
        // What PCBoard leaves while no caller is on line: blanks from byte 9.
        {"blank_node_file", node_file(0, 0).replace(9, 119, 119, ' '), {}, names_nobody_note(8224, 8224)},
        {"record_number_0", node_file(0, 600), {}, names_nobody_note(0, 600)},
        {"record_number_minus_1", node_file(-1, 600), {}, names_nobody_note(-1, 600)},
        {"record_number_minus_32768", node_file(-32768, 600), {}, names_nobody_note(-32768, 600)},
        {"empty_node_file", {}, {}, kShortNodeFileNote},
        // A file that ends before the logon minute's last byte lacks the
        // minute: nobody, rather than a caller who logged on at midnight.
        {"node_file_of_24_bytes", node_file(0x4107, 600, 24), {}, kShortNodeFileNote},
        {"node_file_of_53_bytes", node_file(3, 0x1234, 53), {}, kShortNodeFileNote},
        {"node_file_of_54_bytes", node_file(3, 0x0234, 54), handoff_bytes(3, 0x234)},
    };
    for (const Node& n : nodes) {
        Scenario scenario{.name = std::string("logon_") + n.name,
                          .files = logon_files(standard_exe(), n.node),
                          .runs = {{kLogonDebug, kBanner, 0, n.note}},
                          .log = log_lines(log_to_banner(kLogonDebug) + kLogHandoffRead + kLogNodeRead +
                                           (n.saved.empty() ? Lines{} : Lines{" - Updating TALVIKC.EXE"}) +
                                           Lines{kLogEnded}),
                          .expect_files = {{"TALVIKC.EXE", n.saved.empty()
                                                               ? standard_exe()
                                                               : with_record(standard_exe(), n.saved)},
                                           {"PCBOARD.SYS", n.node}}};
        s.push_back(std::move(scenario));
    }

    s.push_back({.name = "logon_without_node_file",
                 .files = {{"USERS", user_record({"A", "B"})},
                           {"LASTCALL.FD", lastcall_file()},
                           {"TALVIKC.EXE", standard_exe()}},
                 .runs = {{kLogonDebug,
                           kBanner + "\aUnable to open PCBOARD.SYS!\n\n"
                                     "TALVIKC.EXE must reside in your PCBoard directory\n\n",
                           0, kNoNodeFileNote}},
                 .log = log_lines(log_to_banner(kLogonDebug) + kLogHandoffRead +
                                  Lines{" - Checking for PCBOARD.SYS", " - PCBOARD.SYS not found", kLogEnded}),
                 .expect_files = {{"TALVIKC.EXE", standard_exe()}}});
    // Windows's words for the missing file.
    s.back().runs[0].own_errors = {{Program::Windows, "talvikcw: *\\PCBOARD.SYS: *: nobody saved; the logon run reads "
                                                      "it in the node directory, where PCBoard writes it\n"}};

    // No executable: three beeps, and the run ends before the node file is
    // looked for (there is none here, and no text says so).
    s.push_back({.name = "missing_executable",
                 .files = {{"USERS", user_record({"A", "B"})}, {"LASTCALL.FD", lastcall_file()}},
                 .runs = {{kLogonDebug, kBanner + "\a\a\aUnable to locate TALVIKC.EXE!\n\n"
                                                  "TALVIKC.EXE must be located in your PCBoard directory.\n"}},
                 .log = log_lines(log_to_banner(kLogonDebug) +
                                  Lines{" - Checking for TALVIKC.EXE", " - TALVIKC.EXE not found", kLogEnded}),
                 .expect_absent = {"TALVIKC.EXE"}});
    s.back().runs[0].host_errors = "talvikc: TALVIKC.EXE: No such file or directory; copy the installed template " +
                                   std::string(TALVIKC_CONFIGURED_TEMPLATE) + " here\n";
    // Windows keeps the template beside the program.
    s.back().runs[0].own_errors = {
        {Program::Windows, "talvikcw: TALVIKC.EXE: *; copy the installed template *\\TALVIKC.EXE here\n"}};

    s.push_back({.name = "executable_of_five_bytes",
                 .files = logon_files("MZ\x10\x00\x01"s, node_file(1, 600)),
                 .runs = {{kLogonDebug, kBanner + fatal("Input past end of file"), 255,
                           "talvikc: TALVIKC.EXE: shorter than an MZ header (6 bytes): copy the DOS TALVIKC.EXE of "
                           "the release into this directory\n"}},
                 .log = log_lines(log_to_banner(kLogonDebug) +
                                  Lines{" - Checking for TALVIKC.EXE", " - Getting TALVIKC.EXE header info"}),
                 .expect_files = {{"TALVIKC.EXE", "MZ\x10\x00\x01"s}}});

    // Executables the record must not be written into: headers no MZ
    // program has, and a file with something behind the record's place.
    struct Unusable {
        const char* name;
        Bytes exe;
        const char* why;  // the note on a Unix host
    };
    const Unusable unusable[] = {
        {"last_page_of_512_bytes", mz_image(512, 2), "no MZ executable has a last page of more than 511 bytes"},
        {"no_pages", mz_image(100, 0), "no MZ executable has no pages"},
        {"page_count_32768", mz_image(1, 32768), "no MZ executable has a page count of 32,768 or more"},
        {"last_page_count_32768", mz_image(32768, 1), "no MZ executable has a last page of more than 511 bytes"},
        {"data_behind_the_record", exe_holding(1, 2) + "X",
         "it holds data behind its load image, where the hand-off record goes"},
        // 65,636 bytes: a length whose low 16 bits (100) would fit the record.
        {"data_behind_the_record_past_64_kib", standard_exe() + Bytes(65536, 'X'),
         "it holds data behind its load image, where the hand-off record goes"},
    };
    for (const Unusable& u : unusable) {
        s.push_back({.name = std::string("unusable_executable_") + u.name,
                     .files = logon_files(u.exe, node_file(1, 600)),
                     .runs = {{kLogonDebug, kBanner + fatal("Bad file format"), 255,
                               wrong_program_note("a DOS program, but not this one", u.why)}},
                     .log = log_lines(log_to_banner(kLogonDebug) +
                                      Lines{kLogHandoffRead.begin(), kLogHandoffRead.begin() + 4}),
                     .expect_files = {{"TALVIKC.EXE", u.exe}}});
    }


    // The real program in PCBoard's directory: on DOS it is started there
    // and writes the record into itself while it runs.
    const Bytes program = real_dos_executable();
    if (!program.empty()) {
        const std::size_t image = mz_image_size(read_le16(program, 2), read_le16(program, 4));
        EXPECT_EQ(image, program.size()) << "the DOS program holds something behind its image";
        s.push_back({.name = "logon_writes_into_the_running_program",
                     .files = logon_files(program, node_file(17, 1230)),
                     .runs = {{kLogon, kBanner}},
                     .expect_files = {{"TALVIKC.EXE", with_record(program, handoff_bytes(17, 1230))}},
                     .run_own_copy = true});
    }
    return s;
}

}  // namespace talvikc::e2e
