// A full disk that DOS reports, in DOSBox-X: the BBS on a 360 KiB FAT
// floppy image (made on the host with mkfs.fat and mtools, mounted with
// IMGMOUNT) whose free space is taken by a filler file. DOSBox 0.74 cannot
// show this: it never reports a full mounted directory, and a FAT image
// that fills up there takes the write and is damaged.
//
// Three places where the disk fills: the logon run's record write that
// grows TALVIKC.EXE, the logoff run's write of LASTCALL.FD, and the log of
// a /DEBUG run. Each must end with "Disk full" and exit code 255, leave the
// files outside the failed write unchanged, keep the hand-off record, and
// leave a file system that fsck.fat finds clean; then, with the filler
// deleted, a clean logoff run finishes the transfer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>

#include "dos/dosbox_x.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

using Files = std::map<std::string, Bytes>;

// Runs a host command; gives its standard output, or fails the test.
std::string host(const std::string& command)
{
    const ProcessResult r = run_native(".", {"-c", "PATH=\"$PATH:/usr/sbin:/sbin\" " + command}, "/bin/sh", 120);
    EXPECT_EQ(r.exit_code, 0) << command << ":\n" << r.output << r.errors;
    return r.output;
}

std::size_t free_bytes(const std::filesystem::path& image)
{
    const std::string listing = host("mdir -i '" + image.string() + "' ::");
    std::smatch match;
    if (!std::regex_search(listing, match, std::regex(R"(([\d ]+) bytes free)"))) return 0;
    std::string digits = match[1];
    std::erase(digits, ' ');
    return std::stoul(digits);
}

// Copies `files` onto the image.
void make_image_files(const std::filesystem::path& image, const Files& files)
{
    const std::filesystem::path staging = image.parent_path() / "staging";
    for (const auto& [name, bytes] : files) {
        write_file(staging / name, bytes);
        host("mcopy -i '" + image.string() + "' '" + (staging / name).string() + "' ::" + name);
    }
}

// A floppy image holding `files`, with `keep_free` bytes left free.
void make_image(const std::filesystem::path& image, const Files& files, std::size_t keep_free)
{
    host("mkfs.fat -C '" + image.string() + "' 360 >/dev/null");
    make_image_files(image, files);
    const std::filesystem::path staging = image.parent_path() / "staging";
    write_file(staging / "FILLER", Bytes(free_bytes(image) - keep_free, 'F'));
    host("mcopy -i '" + image.string() + "' '" + (staging / "FILLER").string() + "' ::FILLER");
    ASSERT_EQ(free_bytes(image), keep_free);
}

Files files_on(const std::filesystem::path& image)
{
    const std::filesystem::path out = image.parent_path() / "unpacked";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    host("mcopy -n -i '" + image.string() + "' '::*' '" + out.string() + "/'");
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        if (entry.path().filename() != "FILLER") files[entry.path().filename().string()] = read_file(entry.path());
    return files;
}

// One session on the image: the commands run in A:\, then the image is
// unmounted, so that every write reaches it.
std::vector<DosXResult> run_on(const std::filesystem::path& dir, const std::vector<std::string>& tails)
{
    DosXPlan plan;
    plan.root = dir / "C";
    plan.setup = {"IMGMOUNT A A.IMG -t floppy", "A:"};
    for (const std::string& tail : tails) plan.commands.push_back({"", "TALVIKC " + tail});
    plan.teardown = {"C:", "IMGMOUNT -u A"};
    std::vector<DosXResult> results;
    const std::string error = run_dosbox_x(plan, dir / "results", results);
    EXPECT_EQ(error, "");
    return results;
}

void expect_clean(const std::filesystem::path& image)
{
    const int status =
        std::system(("PATH=\"$PATH:/usr/sbin:/sbin\" fsck.fat -n '" + image.string() + "' >/dev/null").c_str());
    EXPECT_EQ(status, 0) << "fsck.fat -n finds the file system damaged";
}

struct FullDisk {
    const char* name;
    const char* tail;           // the run that meets the full disk
    Files files;                // on the image
    std::size_t keep_free;      // bytes left free before the run
    std::vector<std::string> changed;  // files the failed run may change
    std::size_t record_offset;         // of the hand-off record in TALVIKC.EXE
};

void PrintTo(const FullDisk& c, std::ostream* out) { *out << c.name; }

class FullDiskInDosboxX : public testing::TestWithParam<FullDisk> {};

TEST_P(FullDiskInDosboxX, DiskFullAndNothingLost)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_x_not_installed());
    const FullDisk& c = GetParam();
    ScratchDirectory dir(std::string("full-disk-") + c.name);
    const std::filesystem::path image = dir.path() / "C" / "A.IMG";
    std::filesystem::create_directories(image.parent_path());
    make_image(image, c.files, c.keep_free);

    // Unattended (standard input from NUL), as a board runs it: the report
    // shows and the run ends without waiting for a key. Attended, this
    // emulator's IMGMOUNT -u crashes in about half the sessions once a
    // disk-full run has waited for a key.
    const std::vector<DosXResult> failed = run_on(dir.path(), {std::string(c.tail) + " < NUL"});
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].exit_code, 255);
    EXPECT_NE(failed[0].console.find("\r\nDisk full in module TALVIKC  at address "), std::string::npos)
        << failed[0].console;
    expect_clean(image);
    const Files after = files_on(image);
    for (const auto& [name, bytes] : c.files) {
        ASSERT_TRUE(after.count(name)) << name << " is gone";
        const bool may_change = std::find(c.changed.begin(), c.changed.end(), name) != c.changed.end();
        if (!may_change) EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
    }
    const Bytes& exe = after.at("TALVIKC.EXE");
    const Bytes& exe_before = c.files.at("TALVIKC.EXE");
    EXPECT_EQ(record_in(exe, c.record_offset), record_in(exe_before, c.record_offset)) << "the hand-off record changed";
    if (after.count("TALVIKC.LOG")) {
        const Bytes& log = after.at("TALVIKC.LOG");
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << "the log ends inside a line";
    }

    // With the filler gone, a clean logoff run finishes the transfer (after
    // a logon run, where the failed one saved nobody).
    host("mdel -i '" + image.string() + "' ::FILLER");
    std::vector<std::string> tails;
    if (std::string(c.tail).find("/IN") != std::string::npos) tails.push_back("USERS LASTCALL.FD /IN");
    tails.push_back("USERS LASTCALL.FD");
    const std::vector<DosXResult> clean = run_on(dir.path(), tails);
    for (const DosXResult& r : clean) EXPECT_EQ(r.exit_code, 0) << r.console;
    expect_clean(image);
    const Files done = files_on(image);
    EXPECT_EQ(done.at("TALVIKC.EXE").substr(c.record_offset), Bytes(4, '\0')) << "the record is not cleared";
    EXPECT_EQ(done.at("LASTCALL.FD").substr(84, 11), "\x0aJohn Smith") << "the caller is not in LASTCALL.FD";
    EXPECT_TRUE(done.at("USERS") == c.files.at("USERS"));
}

std::vector<FullDisk> full_disks()
{
    const Bytes program = real_dos_executable();
    if (program.empty()) return {};
    const Bytes users = user_record({"JOHN SMITH", "DALLAS, TX", 7, 12});
    // The DOS program with a caller saved: the image, the gap, the record.
    const Bytes holding = program + Bytes(1023, '\0') + handoff_bytes(1, 600);
    const Files logon = {{"USERS", users}, {"PCBOARD.SYS", node_file(1, 600)}, {"LASTCALL.FD", lastcall_file(224)},
                         {"TALVIKC.EXE", program}};
    const Files logoff_into_empty = {{"USERS", users}, {"LASTCALL.FD", ""}, {"TALVIKC.EXE", holding}};
    const Files logoff = {{"USERS", users}, {"LASTCALL.FD", lastcall_file(224)}, {"TALVIKC.EXE", holding}};
    // The program's file is its load image, so the record lies 1,023 bytes
    // behind its end.
    const std::size_t record = program.size() + 1023;
    return {
        // The record lies in a cluster past the program's last one: its write
        // needs one more, and there is none.
        {"record_write_grows_the_executable", "USERS LASTCALL.FD /IN", logon, 0, {}, record},
        // An empty LASTCALL.FD has no cluster yet.
        {"lastcall_write", "USERS LASTCALL.FD", logoff_into_empty, 0, {}, record},
        // One cluster free: the log fills it and the next line finds no room.
        {"log_fills_the_disk", "USERS LASTCALL.FD /DEBUG", logoff, 1024, {"LASTCALL.FD"}, record},
    };
}

// DOS gives a file that grows whatever its new clusters held: on a disk
// whose free clusters hold old data (here a file of 0xF6 bytes, written
// and deleted), only the program's own zero-fill keeps that data out of
// the gap between the load image and the record.
TEST(GapOnADiskOfOldData, IsZeroFilled)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_x_not_installed());
    const Bytes program = real_dos_executable();
    if (program.empty()) GTEST_SKIP() << "no DOS build";
    ScratchDirectory dir("gap-on-old-data");
    const std::filesystem::path image = dir.path() / "C" / "A.IMG";
    std::filesystem::create_directories(image.parent_path());
    host("mkfs.fat -C '" + image.string() + "' 360 >/dev/null");
    const std::filesystem::path old_data = dir.path() / "OLDDATA";
    write_file(old_data, Bytes(free_bytes(image), '\xF6'));
    host("mcopy -i '" + image.string() + "' '" + old_data.string() + "' ::OLDDATA");
    host("mdel -i '" + image.string() + "' ::OLDDATA");
    const Files files = {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
                         {"PCBOARD.SYS", node_file(1, 600)},
                         {"LASTCALL.FD", lastcall_file(224)},
                         {"TALVIKC.EXE", program}};
    make_image_files(image, files);

    const std::vector<DosXResult> results = run_on(dir.path(), {"USERS LASTCALL.FD /IN"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].exit_code, 0) << results[0].console;
    expect_clean(image);
    const Bytes exe = files_on(image).at("TALVIKC.EXE");
    EXPECT_TRUE(exe == program + Bytes(1023, '\0') + handoff_bytes(1, 600))
        << "the gap holds " << std::count(exe.begin(), exe.end(), '\xF6') << " bytes of old data";
}

INSTANTIATE_TEST_SUITE_P(Places, FullDiskInDosboxX, testing::ValuesIn(full_disks()),
                         [](const testing::TestParamInfo<FullDisk>& info) { return info.param.name; });

// A hidden or a system file is no file of the board's, as DOS's own
// search leaves it out: a USERS or a LASTCALL.FD marked so reads as
// missing, and the run ends in order with nothing changed; a hidden
// TALVIKC.LOG is neither deleted nor written over by a /DEBUG run, whose
// new log cannot be made beside it (the failure report). Only a FAT image
// holds the attributes (DOSBox-X's mounted host directories have none).
TEST(HiddenAndSystemFiles, AreNoFilesOfTheBoard)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_x_not_installed());
    const Bytes program = real_dos_executable();
    if (program.empty()) GTEST_SKIP() << "no DOS build";
    const Files files = {{"USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12})},
                         {"LASTCALL.FD", lastcall_file(224)},
                         {"TALVIKC.LOG", "another program's log\r\n"},
                         {"TALVIKC.EXE", program + Bytes(1023, '\0') + handoff_bytes(1, 600)}};
    struct Row {
        const char* file;
        const char* attribute;  // as mattrib takes it
        const char* tail;
        int exit_code;
        const char* shown;
    };
    for (const Row& row : {Row{"USERS", "+h", "USERS LASTCALL.FD < NUL", 0, "Users file (USERS) doesn't exist!"},
                           Row{"LASTCALL.FD", "+s", "USERS LASTCALL.FD < NUL", 0,
                               "FrontDoor file (LASTCALL.FD) doesn't exist!"},
                           Row{"TALVIKC.LOG", "+h", "USERS LASTCALL.FD /DEBUG < NUL", 255,
                               "Path/File access error in module TALVIKC"}}) {
        SCOPED_TRACE(std::string(row.file) + " " + row.attribute);
        ScratchDirectory dir("hidden-files");
        const std::filesystem::path image = dir.path() / "C" / "A.IMG";
        std::filesystem::create_directories(image.parent_path());
        host("mkfs.fat -C '" + image.string() + "' 360 >/dev/null");
        make_image_files(image, files);
        host(std::string("mattrib -i '") + image.string() + "' " + row.attribute + " ::" + row.file);
        const std::vector<DosXResult> results = run_on(dir.path(), {row.tail});
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].exit_code, row.exit_code) << results[0].console;
        EXPECT_NE(results[0].console.find(row.shown), std::string::npos) << results[0].console;
        const Files after = files_on(image);
        for (const auto& [name, bytes] : files) EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
    }
}

}  // namespace
}  // namespace talvikc::e2e
