// The update of LASTCALL.FD with the logoff run's caller.
#include "logoff/last_caller_file.hpp"

#include "log/debug_log.hpp"
#include "logoff/clock_arithmetic.hpp"
#include "platform/platform.hpp"

namespace talvikc {

void update_last_caller_file(std::string_view lastcall_path, LastCallerRecord entry, std::int16_t logon_minute)
{
    log_named_file(log_texts::kOpening, lastcall_path, log_texts::kLastCallName);
    const int number = platform::free_file_number();
    platform::open_file(lastcall_path, number, platform::FileKind::Binary);
    // Only the second record is read and written back: the first is the
    // mailer's own, which it may update meanwhile. Where the file is
    // shorter, it grows to hold the second record, with zeros before it.
    LastCallerBytes second;
    platform::read_record(number, kSecondRecordPosition, second);
    entry.point = decode_last_caller_record(second).point;  // FrontDoor's, kept

    log_line(log_texts::kAssigningVariables);
    const platform::ClockReading logoff = platform::read_clock();
    const std::int16_t minutes_online =
        MinutesOnline(MinuteOfDay({logoff.time_text.data(), logoff.time_text.size()}), logon_minute);
    log_line(log_texts::kCalculatingSystemTime);
    const platform::ClockReading now = platform::read_clock();
    const std::int32_t system_time = SecondsSince1970({now.date_text.data(), now.date_text.size()},
                                                      {now.time_text.data(), now.time_text.size()});
    entry.node = static_cast<std::uint16_t>(minutes_online);
    entry.time = system_time;

    log_named_file(log_texts::kWritingInfoTo, lastcall_path, log_texts::kLastCallName);
    platform::write_record(number, kSecondRecordPosition, encode_last_caller_record(entry));
    // On the disk before the driver clears the hand-off record: whatever
    // stops the machine from here on, the caller is in LASTCALL.FD or still
    // waiting in TALVIKC.EXE.
    platform::commit_file(number);
    platform::close_file(number);
    log_named_file(log_texts::kDash, lastcall_path, log_texts::kLastCallName, log_texts::kClosed);
}

}  // namespace talvikc
