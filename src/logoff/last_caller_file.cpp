// Last-caller file update and the end of the logoff run.
#include "logoff/last_caller_file.hpp"

#include "driver/debug_log.hpp"
#include "driver/driver.hpp"
#include "driver/program_texts.hpp"
#include "handoff/handoff_record.hpp"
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
    LastCallerRecord first, second;
    platform::read_next(number, first);
    platform::read_next(number, second);

    log_line(" - Assigning variables");
    const std::int16_t minutes_online = MinutesOnline(MinuteOfDay(platform::read_clock()), logon_minute);
    log_line(" - Calculating system time");
    const std::int32_t system_time = SecondsSince1970(platform::read_clock());
    fill_last_caller_record(second, caller, minutes_online, system_time);

    log_line({" - Writing info to ", lastcall_path, "LASTCALL.FD"});
    platform::write_record(number, 1, first);
    platform::write_next(number, second);
    platform::close_file(number);
    log_line({" - ", lastcall_path, "LASTCALL.FD closed"});
}

void finish_logoff_run(std::int32_t handoff_position)
{
    log_line({" - Opening & writing info to ", kExecutableName});
    write_handoff_record(handoff_position, HandoffRecord{});
    log_line({" - ", kExecutableName, " closed"});
    end_run(kClosingLogAndExiting);
}

}  // namespace talvikc
