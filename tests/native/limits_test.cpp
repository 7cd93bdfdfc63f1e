// Two limits of the host that a run meets at the write of LASTCALL.FD: a
// clock past what the record's time field holds, and a file-size limit
// (ulimit -f). Each ends the logoff run with its failure report and a note,
// and leaves the caller waiting with LASTCALL.FD as it was.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <string>
#include <vector>

#include "driver/driver.hpp"
#include "platform/posix/posix_start.hpp"
#include "platform/posix/system_calls.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

namespace fs = std::filesystem;
using platform::posix::system_calls;

// 1 June 2107, 12:00:00, read without a time zone: past 2106-02-07.
int clock_in_2107(clockid_t, timespec* now)
{
    now->tv_sec = 4336372800;
    now->tv_nsec = 0;
    return 0;
}
tm* local_as_utc(const time_t* seconds, tm* out) { return gmtime_r(seconds, out); }

struct Ended {
    int exit_code = -1;
    Bytes console, errors;
};

// All that a pipe holds once its writer has gone: little here, far less
// than the pipe's buffer, so that the child never waits on it.
Bytes drain(int descriptor)
{
    Bytes bytes;
    char chunk[4096];
    for (ssize_t n; (n = read(descriptor, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(n));
    close(descriptor);
    return bytes;
}

// A logoff run in `dir`, in a forked child that `set_up` prepares first.
// Its console and notes go to pipes, which no file-size limit touches.
template <typename SetUp>
Ended logoff_in(const fs::path& dir, SetUp set_up)
{
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(in, 0), dup2(out[1], 1), dup2(err[1], 2);
        close(out[0]), close(err[0]), close(out[1]), close(err[1]);
        char* argv[] = {const_cast<char*>("talvikc"), const_cast<char*>("USERS"), const_cast<char*>("LASTCALL.FD"),
                        nullptr};
        set_up();
        platform::posix::start(3, argv);
        run_program();
    }
    close(out[1]), close(err[1]);
    int status = 0;
    waitpid(child, &status, 0);
    Ended ended;
    if (WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
    ended.console = drain(out[0]);
    ended.errors = drain(err[0]);
    return ended;
}

// John waiting, and a LASTCALL.FD of its first record alone: the write of
// the second grows the file.
void lay_out(const fs::path& dir)
{
    write_file(dir / "USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12}));
    write_file(dir / "LASTCALL.FD", lastcall_file(84));
    write_file(dir / "TALVIKC.EXE", exe_holding(1, 600));
}

void expect_caller_kept(const fs::path& dir)
{
    EXPECT_TRUE(read_file(dir / "TALVIKC.EXE") == exe_holding(1, 600)) << "the caller was not kept";
    EXPECT_TRUE(read_file(dir / "LASTCALL.FD") == lastcall_file(84)) << "LASTCALL.FD changed";
}

TEST(Limits, ClockPastTheTimeFieldKeepsTheCaller)
{
    ScratchDirectory dir("clock_2107");
    lay_out(dir.path());
    const Ended ended = logoff_in(dir.path(), [] {
        system_calls.clock_gettime = clock_in_2107;
        system_calls.localtime_r = local_as_utc;
    });
    EXPECT_EQ(ended.exit_code, 255);
    EXPECT_NE(ended.console.find("Device unavailable in module TALVIKC"), std::string::npos) << ended.console;
    EXPECT_EQ(ended.errors, "talvikc: the clock reads 06-01-2107 12:00:00, outside the 1970-01-01 to 2106-02-07 "
                            "06:28:15 that LASTCALL.FD's time field holds\n");
    expect_caller_kept(dir.path());
}

TEST(Limits, FileSizeLimitIsDiskFullWithTheCallerKept)
{
    ScratchDirectory dir("ulimit_f");
    lay_out(dir.path());
    // No file may grow past the 84 bytes that LASTCALL.FD holds: its
    // second record is the first write that would.
    const Ended ended = logoff_in(dir.path(), [] {
        const rlimit limit{84, 84};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    });
    EXPECT_EQ(ended.exit_code, 255) << "a file-size limit must not kill the run";
    EXPECT_NE(ended.console.find("Disk full in module TALVIKC"), std::string::npos) << ended.console;
    EXPECT_NE(ended.errors.find("LASTCALL.FD: File too large"), std::string::npos) << ended.errors;
    expect_caller_kept(dir.path());
}

// LASTCALL.FD's first record read: the first 10 bytes come, then the
// read ends as at the end of the file, 158 bytes before it.
ssize_t read_ending_early(int fd, void* buffer, std::size_t size, off_t offset)
{
    static bool cut = false;
    if (size == 84 && offset == 0 && !cut) {
        cut = true;
        return platform::posix::kLibraryCalls.pread(fd, buffer, 10, offset);
    }
    if (cut && offset == 10) return 0;
    return platform::posix::kLibraryCalls.pread(fd, buffer, size, offset);
}

TEST(Limits, ReadEndingInsideTheFileNamesWhereItEnded)
{
    ScratchDirectory dir("short_read");
    lay_out(dir.path());
    write_file(dir.path() / "LASTCALL.FD", lastcall_file(168));
    const Ended ended = logoff_in(dir.path(), [] { system_calls.pread = read_ending_early; });
    EXPECT_EQ(ended.exit_code, 255);
    EXPECT_NE(ended.console.find("Path/File access error in module TALVIKC"), std::string::npos) << ended.console;
    EXPECT_EQ(ended.errors, "talvikc: LASTCALL.FD: a read ended at byte 10 of the 168 bytes the file holds\n");
    EXPECT_TRUE(read_file(dir.path() / "TALVIKC.EXE") == exe_holding(1, 600)) << "the caller was not kept";
}

// /dev/null, opened for a closed standard input, lands on another
// descriptor: the run must not go on with descriptor 0 free for the first
// file it opens.
int open_elsewhere(const char* path, int flags, mode_t mode)
{
    const int fd = platform::posix::kLibraryCalls.open(path, flags, mode);
    if (fd < 0 || std::string_view(path) != "/dev/null") return fd;
    const int moved = fcntl(fd, F_DUPFD, 20);
    close(fd);
    return moved;
}

TEST(Limits, DevNullOffTheClosedDescriptorEndsTheRun)
{
    ScratchDirectory dir("dev_null");
    lay_out(dir.path());
    const Ended ended = logoff_in(dir.path(), [] {
        close(0);
        system_calls.open = open_elsewhere;
    });
    EXPECT_EQ(ended.exit_code, 255);
    EXPECT_EQ(ended.errors, "talvikc: /dev/null: not opened in the place of a closed standard descriptor\n");
    expect_caller_kept(dir.path());
}

}  // namespace
}  // namespace talvikc::e2e
