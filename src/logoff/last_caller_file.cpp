// The update of LASTCALL.FD with the logoff run's caller.
#include "logoff/last_caller_file.hpp"

#include <span>

#include "log/debug_log.hpp"
#include "logoff/clock_arithmetic.hpp"
#include "platform/platform.hpp"

namespace talvikc {

namespace {

// The first record is FrontDoor's own, and says whether the file is a
// last-caller file at all: a file of something else named as LASTCALL.FD
// (USERS, the node file, a program, a batch file) is left as it is.
void check_first_record(std::span<const std::uint8_t, kLastCallerRecordSize> first, std::uint32_t held,
                        std::string_view lastcall_path)
{
    const LastCallerRefusal refusal = first_record_refusal(first, held);
    if (refusal != LastCallerRefusal::None)
        platform::fatal_error(platform::Failure::BadFileFormat,
                              {platform::as_typed(lastcall_path), ": not a FrontDoor last-caller file: ",
                               std::string_view(kLastCallerRefusalTexts[static_cast<int>(refusal)])});
}

// After the commit, the record is read back, and tells three cases apart.
// It holds what this run wrote: done. It is missing, or holds what it held
// before this run wrote it: the write never reached the file (DOSBox over a
// full host disk reports such writes done), and the caller stays waiting.
// It holds anything else: another node's logoff run wrote its caller there
// after this one, as every node of a board shares one LASTCALL.FD; this
// caller was the last one for a moment and is done (true).
bool later_caller_on_disk(int number, std::string_view lastcall_path, const LastCallerBytes& before,
                          const LastCallerBytes& written)
{
    LastCallerBytes found;
    const std::uint32_t held = platform::read_record(number, kSecondRecordPosition, found);
    if (held == found.size() && found == written) return false;
    // A file that did not grow to hold the record had no room for it.
    if (held < found.size())
        platform::fatal_error(platform::Failure::DiskFull,
                              {platform::as_typed(lastcall_path), ": the caller's record did not reach the disk"});
    if (found == before)
        platform::fatal_error(platform::Failure::PathFileAccessError,
                              {platform::as_typed(lastcall_path),
                               ": the caller's record reads back as it was before the write"});
    return true;
}

}  // namespace

void update_last_caller_file(std::string_view lastcall_path, LastCallerRecord entry, std::int16_t logon_minute)
{
    log_named_file(log_texts::kOpening, lastcall_path, log_texts::kLastCallName);
    const int number = platform::free_file_number();
    platform::open_file(lastcall_path, number, platform::FileKind::Binary);
    // The first record says whether the file is FrontDoor's. Only the
    // second is written back: the first is the mailer's own, which it may
    // update meanwhile. Where the file is shorter, it grows to hold the
    // second record, with zeros before it. The second is read last, so
    // that its write needs no read of the old bytes of its own.
    LastCallerBytes record;
    check_first_record(record, platform::read_record(number, 1, record), lastcall_path);
    platform::read_record(number, kSecondRecordPosition, record);
    entry.point = decode_last_caller_record(record).point;  // FrontDoor's, kept

    log_line(log_texts::kAssigningVariables);
    const platform::ClockReading logoff = platform::read_clock();
    const std::int16_t minutes_online =
        MinutesOnline(MinuteOfDay({logoff.time_text.data(), logoff.time_text.size()}), logon_minute);
    log_line(log_texts::kCalculatingSystemTime);
    const platform::ClockReading now = platform::read_clock();
    const std::string_view date{now.date_text.data(), now.date_text.size()};
    const std::string_view time{now.time_text.data(), now.time_text.size()};
    // A clock FrontDoor's field cannot hold is as good as none: nothing is
    // written, and the caller stays waiting for a run with a sound clock.
    if (!fits_time_field(date, time))
        platform::fatal_error(platform::Failure::DeviceUnavailable,
                              {"the clock reads ", date, " ", time,
                               ", outside the 1970-01-01 to 2106-02-07 06:28:15 that LASTCALL.FD's time field holds"});
    const std::int32_t system_time = SecondsSince1970(date, time);
    entry.node = static_cast<std::uint16_t>(minutes_online);
    entry.time = system_time;

    log_named_file(log_texts::kWritingInfoTo, lastcall_path, log_texts::kLastCallName);
    const LastCallerBytes written = encode_last_caller_record(entry);
    platform::write_record(number, kSecondRecordPosition, written);
    // On the disk before the driver clears the hand-off record: whatever
    // stops the machine from here on, the caller is in LASTCALL.FD or still
    // waiting in TALVIKC.EXE.
    platform::commit_file(number);
    const bool later_caller = later_caller_on_disk(number, lastcall_path, record, written);
    platform::close_file(number);
    if (later_caller) {
        log_named_file(log_texts::kLaterCallerIn, lastcall_path, log_texts::kLastCallName);
        platform::note({platform::as_typed(lastcall_path),
                        ": another run wrote its caller over this one after the write; this caller is done"});
    }
    log_named_file(log_texts::kDash, lastcall_path, log_texts::kLastCallName, log_texts::kClosed);
}

}  // namespace talvikc
