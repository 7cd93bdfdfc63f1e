// DOSBox 0.74 over a host directory on a full disk: its writes and its
// commit report success while the bytes never reach the host file. The
// BBS directory is a small tmpfs, filled up, below drive C:; the batch
// file and the console's record of each run stay outside it.
#include <gtest/gtest.h>

#include "dos/dos_layout.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

struct FullHostDisk {
    const char* name;
    std::string tail;
    std::vector<BoardFile> files;
    std::string console;  // the run's console, "\n" line ends
    int exit_code;
    std::vector<std::pair<std::string, Bytes>> after;  // exact
};

void PrintTo(const FullHostDisk& row, std::ostream* out) { *out << row.name; }

std::vector<FullHostDisk> full_host_disks()
{
    const std::string shown = kBanner + "John Smith               \nDallas, TX              \n 7 \n 12 \n";
    const std::vector<BoardFile> waiting = {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
                                           {"LASTCALL.FD", ""},
                                           {"TALVIKC.EXE", exe_holding(1, 600)}};
    return {
        // LASTCALL.FD must grow to take the caller, and cannot: the record
        // read back after the commit is not there, and the caller waits.
        {"logoff_into_an_empty_lastcall_file_keeps_the_caller", "USERS LASTCALL.FD", waiting,
         shown + fatal("Disk full"), 255, {{"TALVIKC.EXE", exe_holding(1, 600)}, {"LASTCALL.FD", ""}}},
        // A LASTCALL.FD of two records takes the caller in place.
        {"logoff_into_a_whole_lastcall_file_transfers", "USERS LASTCALL.FD",
         {waiting[0], {"LASTCALL.FD", lastcall_file()}, waiting[2]}, shown, 0, {{"TALVIKC.EXE", exe_holding(0, 0)}}},
        // A fresh TALVIKC.EXE (a 4,000-byte image) must grow into another
        // block of the host's disk to take the record, and cannot: the file
        // did not grow, and the run says so instead of losing the caller.
        {"logon_into_a_fresh_executable_reports_the_full_disk", "USERS LASTCALL.FD /IN",
         {waiting[0], waiting[1], {"TALVIKC.EXE", mz_image(416, 8)}, {"PCBOARD.SYS", node_file(1, 600)}},
         kBanner + fatal("Disk full"), 255, {{"TALVIKC.EXE", mz_image(416, 8)}}},
    };
}

class FullHostDiskInDosbox : public testing::TestWithParam<FullHostDisk> {};

TEST_P(FullHostDiskInDosbox, NeverLosesTheCaller)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_not_installed());
    const FullHostDisk& row = GetParam();
    const Bytes program = real_dos_executable();
    if (program.empty()) GTEST_SKIP() << "the DOS program was not built";
    ScratchDirectory dir(std::string("dosbox-full-") + row.name);
    const std::filesystem::path bbs = dir.path() / "BBS";
    std::filesystem::create_directories(bbs);
    std::filesystem::create_directories(dir.path() / "OUT");
    SmallFileSystem small(bbs);
    if (!small.reason().empty()) GTEST_SKIP() << small.reason();
    write_file(dir.path() / "BIN" / "TALVIKC.EXE", program);
    for (const BoardFile& file : row.files) write_file(bbs / file.name, file.bytes);
    small.fill();
    write_file(dir.path() / "RUN.BAT", "@ECHO OFF\r\nCD \\BBS\r\n" +
                                           dosbox_run_lines("C:\\BIN\\TALVIKC.EXE " + row.tail, "C:\\OUT\\RUN") +
                                           "CD \\\r\nECHO done> C:\\OUT\\DONE.TXT\r\nEXIT\r\n");
    const ProcessResult session = run_dosbox(dir.path(), 120);
    ASSERT_FALSE(read_file(dir.path() / "OUT" / "DONE.TXT").empty())
        << "DOSBox did not run the batch file to its end: " << session.output << session.errors;
    expect_run({row.tail, row.console, row.exit_code}, dosbox_exit_code(dir.path() / "OUT" / "RUN"),
               read_file(dir.path() / "OUT" / "RUN.TXT"), true);
    for (const auto& [name, bytes] : row.after)
        EXPECT_TRUE(read_file(bbs / name) == bytes) << name << " is not as expected";
    if (HasFailure()) dir.keep();
}

INSTANTIATE_TEST_SUITE_P(Rows, FullHostDiskInDosbox, testing::ValuesIn(full_host_disks()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc::e2e
