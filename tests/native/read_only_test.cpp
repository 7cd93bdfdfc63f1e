// Which files the native program takes as read-only: DOS's read-only
// attribute is a file that nobody may write, so on a Unix host a file is
// read-only when it has no write permission bit at all, not when its owner
// alone lacks one. A LASTCALL.FD that the mailer's group may write is one
// the logoff run writes.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/fixtures.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

TEST(NativeReadOnly, AFileIsReadOnlyWhenNobodyMayWriteIt)
{
    // Only root may write a file whose owner lacks the write bit: as any
    // other user the host itself refuses, whatever the program decides.
    if (geteuid() != 0) GTEST_SKIP() << "needs root, whom the host lets write any file";
    struct Case {
        mode_t mode;
        bool read_only;
    };
    for (const Case& c : {Case{0444, true}, Case{0464, false}, Case{0446, false}, Case{0644, false}}) {
        SCOPED_TRACE(std::to_string(c.mode));
        ScratchDirectory dir("read-only");
        write_file(dir.path() / "USERS", user_record({"JOHN SMITH", "DALLAS, TX", 7, 12}));
        write_file(dir.path() / "LASTCALL.FD", lastcall_file());
        write_file(dir.path() / "TALVIKC.EXE", exe_holding(1, 600));
        ASSERT_EQ(chmod((dir.path() / "LASTCALL.FD").c_str(), c.mode), 0);
        const ProcessResult run = run_native(dir.path(), {"USERS", "LASTCALL.FD"});
        EXPECT_EQ(run.exit_code, c.read_only ? 255 : 0) << run.output << run.errors;
        EXPECT_EQ(read_file(dir.path() / "LASTCALL.FD") == lastcall_file(), c.read_only);
        EXPECT_EQ(record_in(read_file(dir.path() / "TALVIKC.EXE")) == record_in(exe_holding(1, 600)), c.read_only);
    }
}

}  // namespace
}  // namespace talvikc::e2e
