// The update of LASTCALL.FD with the logoff run's caller.
#include "logoff/last_caller_file.hpp"

#include "log/debug_log.hpp"
#include "logoff/clock_arithmetic.hpp"
#include "platform/platform.hpp"

namespace talvikc {

void update_last_caller_file(std::string_view lastcall_path, const Caller& caller, std::int16_t logon_minute)
{
    // The messages append "LASTCALL.FD" to the path, so that every line
    // about the file ends in its name; the file opened is the path alone.
    log_line({" - Opening ", lastcall_path, "LASTCALL.FD"});
    const int number = platform::free_file_number();
    platform::open_file(lastcall_path, number, platform::FileKind::Binary);
    // Only the second record is read and written back: the first is the
    // mailer's own, which it may update meanwhile. Where the file is
    // shorter, it grows to hold the second record, with zeros before it.
    LastCallerRecord second;
    platform::read_record(number, kSecondRecordPosition, second);

    log_line(" - Assigning variables");
    const platform::ClockReading logoff = platform::read_clock();
    const std::int16_t minutes_online =
        MinutesOnline(MinuteOfDay({logoff.time_text.data(), logoff.time_text.size()}), logon_minute);
    log_line(" - Calculating system time");
    const platform::ClockReading now = platform::read_clock();
    const std::int32_t system_time = SecondsSince1970({now.date_text.data(), now.date_text.size()},
                                                      {now.time_text.data(), now.time_text.size()});
    fill_last_caller_record(second, caller, minutes_online, system_time);

    log_line({" - Writing info to ", lastcall_path, "LASTCALL.FD"});
    platform::write_record(number, kSecondRecordPosition, second);
    platform::close_file(number);
    log_line({" - ", lastcall_path, "LASTCALL.FD closed"});
}

}  // namespace talvikc
