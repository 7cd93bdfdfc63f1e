// What each OS layer makes of its host: the failure text of every error
// code, and (POSIX) the clock read through the table of system calls.
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>

#include "platform/dos/dos_errors.hpp"
#include "platform/posix/host_names.hpp"
#include "platform/posix/system_calls.hpp"

namespace talvikc::platform {
namespace {

TEST(PosixErrors, EachErrnoHasItsText)
{
    const std::pair<int, Failure> cases[] = {
        {ENOENT, Failure::FileNotFound},        {ENOTDIR, Failure::PathNotFound},
        {EACCES, Failure::PathFileAccessError}, {EPERM, Failure::PathFileAccessError},
        {EROFS, Failure::PathFileAccessError},  {EIO, Failure::PathFileAccessError},
        {EAGAIN, Failure::PermissionDenied},    {EBUSY, Failure::PermissionDenied},
        {ETXTBSY, Failure::PermissionDenied},   {EMFILE, Failure::TooManyFiles},
        {ENFILE, Failure::TooManyFiles},        {ENAMETOOLONG, Failure::BadFileName},
        {EINVAL, Failure::BadFileName},         {EILSEQ, Failure::BadFileName},
        {ENOSPC, Failure::DiskFull},            {EDQUOT, Failure::DiskFull},
        {EFBIG, Failure::DiskFull},
    };
    for (const auto& [error, failure] : cases)
        EXPECT_EQ(failure_text(posix::failure_from_errno(error)), failure_text(failure)) << error;
}

TEST(DosErrors, EachCodeHasItsText)
{
    const std::pair<std::uint16_t, Failure> cases[] = {
        {0x02, Failure::FileNotFound},       {0x12, Failure::FileNotFound},
        {0x03, Failure::PathNotFound},       {0x04, Failure::TooManyFiles},
        {0x05, Failure::PathFileAccessError}, {0x0C, Failure::PathFileAccessError},
        {0x13, Failure::PathFileAccessError}, {0x06, Failure::BadFileNameOrNumber},
        {0x0F, Failure::DeviceUnavailable},  {0x15, Failure::DeviceUnavailable},
        {0x53, Failure::DeviceUnavailable},  {0x20, Failure::PermissionDenied},
        {0x21, Failure::PermissionDenied},
    };
    for (const auto& [error, failure] : cases)
        EXPECT_EQ(failure_text(dos::failure_from_dos(error)), failure_text(failure)) << error;
}

// The host clock pinned through the table: 23 December 2026, 12:00:00 and
// the hundredths under test, read as local time without a time zone.
long pinned_nanoseconds = 0;

int pinned_clock(clockid_t, timespec* now)
{
    now->tv_sec = 1798027200;  // 2026-12-23 12:00:00
    now->tv_nsec = pinned_nanoseconds;
    return 0;
}

tm* universal_time(const time_t* seconds, tm* out) { return gmtime_r(seconds, out); }

TEST(PosixClock, HundredthsRoundToTheNearestSecond)
{
    posix::system_calls.clock_gettime = pinned_clock;
    posix::system_calls.localtime_r = universal_time;
    const std::pair<long, std::string_view> cases[] = {
        {0, "12:00:00"},           {300000000, "12:00:00"}, {499999999, "12:00:00"},
        {500000000, "12:00:01"},   {999999999, "12:00:01"},
    };
    for (const auto& [nanoseconds, time] : cases) {
        pinned_nanoseconds = nanoseconds;
        const ClockReading reading = read_clock();
        EXPECT_EQ(std::string_view(reading.date_text.data(), 10), "12-23-2026");
        EXPECT_EQ(std::string_view(reading.time_text.data(), 8), time) << nanoseconds;
    }
    posix::system_calls = posix::kLibraryCalls;
}

}  // namespace
}  // namespace talvikc::platform
