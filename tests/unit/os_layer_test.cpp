// What each OS layer makes of its host: the failure text of every error
// code, and (POSIX) the clock read through the table of system calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>
#include <ctime>
#include <string_view>

#include "platform/shared/dos_errors.hpp"
#include "platform/posix/host_names.hpp"
#include "platform/posix/system_calls.hpp"

namespace talvikc::platform {
namespace {

// The table of system calls lists every call by its name, in the table's
// order, and the C library fills every entry.
TEST(PosixSystemCalls, TableListsEveryCallByName)
{
    using posix::kLibraryCalls;
    using posix::kSystemCallCount;
    using posix::kSystemCallNames;
    static_assert(sizeof(posix::SystemCalls) == kSystemCallCount * sizeof(void (*)()));
    EXPECT_STREQ(kSystemCallNames[0], "open");
    EXPECT_STREQ(kSystemCallNames[kSystemCallCount - 1], "tcsetattr");
    std::vector<std::string> names(std::begin(kSystemCallNames), std::end(kSystemCallNames));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name twice";
    void (*entries[kSystemCallCount])();
    std::memcpy(entries, &kLibraryCalls, sizeof entries);
    for (std::size_t i = 0; i < kSystemCallCount; ++i) EXPECT_NE(entries[i], nullptr) << kSystemCallNames[i];
}

// What the sysop reads in the failure report for each error the host can
// give, in the report's own words.
TEST(PosixErrors, EachErrnoHasItsText)
{
    const std::pair<int, std::string_view> cases[] = {
        {ENOENT, "File not found"},
        {ENOTDIR, "Path not found"},                // a file where a directory must be
        {EACCES, "Path/File access error"},
        {EPERM, "Path/File access error"},
        {EROFS, "Path/File access error"},
        {EIO, "Path/File access error"},
        {EAGAIN, "Permission denied"},              // another program's lock
        {EBUSY, "Permission denied"},
        {ETXTBSY, "Permission denied"},             // a running program
        {EMFILE, "Too many files"},
        {ENFILE, "Too many files"},
        {ENAMETOOLONG, "Bad file name"},
        {EINVAL, "Bad file name"},
        {EILSEQ, "Bad file name"},                  // bytes the file system does not take
        {ENOSPC, "Disk full"},
        {EDQUOT, "Disk full"},                      // the sysop's quota
        {EFBIG, "Disk full"},
    };
    for (const auto& [error, shown] : cases) EXPECT_EQ(failure_text(posix::failure_from_errno(error)), shown) << error;
}

TEST(DosErrors, EachCodeHasItsText)
{
    const std::pair<std::uint16_t, std::string_view> cases[] = {
        {0x02, "File not found"},
        {0x12, "File not found"},                   // no more files
        {0x03, "Path not found"},
        {0x04, "Too many files"},
        {0x05, "Path/File access error"},           // access denied
        {0x0C, "Path/File access error"},           // invalid access code
        {0x13, "Path/File access error"},           // write-protected disk
        {0x06, "Bad file name or number"},          // invalid handle
        {0x0F, "Device unavailable"},               // no such drive
        {0x15, "Device unavailable"},               // drive not ready
        {0x53, "Device unavailable"},               // the critical-error handler failed the call
        {0x20, "Permission denied"},                // sharing violation
        {0x21, "Permission denied"},                // lock violation
    };
    for (const auto& [error, shown] : cases)
        EXPECT_EQ(failure_text(failure_from_dos(error)), shown) << std::hex << error;
}

// The host clock pinned through the table at the seconds and nanoseconds
// under test, read as local time without a time zone.
time_t pinned_seconds = 0;
long pinned_nanoseconds = 0;

int pinned_clock(clockid_t, timespec* now)
{
    now->tv_sec = pinned_seconds;
    now->tv_nsec = pinned_nanoseconds;
    return 0;
}

tm* universal_time(const time_t* seconds, tm* out) { return gmtime_r(seconds, out); }

TEST(PosixClock, HundredthsRoundToTheNearestSecondAndDatesPass2038)
{
    posix::system_calls.clock_gettime = pinned_clock;
    posix::system_calls.localtime_r = universal_time;
    struct Case {
        time_t seconds;
        long nanoseconds;
        std::string_view date, time;
    };
    const Case cases[] = {
        {1798027200, 0, "12-23-2026", "12:00:00"},         {1798027200, 300000000, "12-23-2026", "12:00:00"},
        {1798027200, 499999999, "12-23-2026", "12:00:00"}, {1798027200, 500000000, "12-23-2026", "12:00:01"},
        {1798027200, 999999999, "12-23-2026", "12:00:01"},
        // Past the seconds that a signed 32-bit count holds (19 January 2038).
        {2147483648, 0, "01-19-2038", "03:14:08"},         {2208988800, 0, "01-01-2040", "00:00:00"},
    };
    for (const Case& c : cases) {
        pinned_seconds = c.seconds;
        pinned_nanoseconds = c.nanoseconds;
        const ClockReading reading = read_clock();
        EXPECT_EQ(std::string_view(reading.date_text.data(), 10), c.date) << c.seconds;
        EXPECT_EQ(std::string_view(reading.time_text.data(), 8), c.time) << c.seconds << " " << c.nanoseconds;
    }
    posix::system_calls = posix::kLibraryCalls;
}

// DOS-style wildcards in the last component of a name, on a host that
// has none of its own.
TEST(WildcardMatch, StarQuestionMarkCaseAndNoExtension)
{
    struct Case {
        std::string_view pattern, name;
        bool matches;
    };
    const Case cases[] = {
        {"USERS", "users", true},         {"USERS", "USERSX", false},     {"USERS", "USER", false},
        {"US?RS", "users", true},         {"US?RS", "usrs", false},       {"*.FD", "lastcall.fd", true},
        {"*.FD", "lastcall.fdx", false},  {"LAST*.FD", "LastCall.Fd", true}, {"A*B*C", "AxBxxBxC", true},
        {"A*B", "AxBxC", false},          {"*", "anything", true},        {"*.*", "USERS", true},
        // NAME.* also matches a NAME without an extension, but no longer name.
        {"USERS.*", "USERS", true},       {"USERS.*", "users.bak", true}, {"USERS.*", "USERSX", false},
        {"USERS.*", "USER", false},
        // The ends of the letters, and the bytes next to them.
        {"ZZ", "zz", true},               {"zz", "ZZ", true},             {"AA", "aa", true},
        {"@[", "`{", false},              {"`{", "@[", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(posix::wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace talvikc::platform
