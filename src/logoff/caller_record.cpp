// The caller's USERS record and the caller summary.
#include "logoff/caller_record.hpp"

#include <array>

#include "log/debug_log.hpp"
#include "platform/platform.hpp"
#include "text/decimal_text.hpp"

namespace talvikc {

FetchedCaller fetch_user_record(std::string_view users_path, std::int16_t user_record_number)
{
    log_named_file(log_texts::kAttemptingToOpen, users_path, log_texts::kUsersName);
    const int number = platform::free_file_number();
    // PCBoard may hold USERS open for reading and writing meanwhile.
    platform::open_file(users_path, number, platform::FileKind::RecordsRead, kUserRecordLength);
    std::array<std::uint8_t, kUserRecordReadSize> bytes;
    const std::uint32_t held = platform::read_record(number, user_record_number, bytes);
    // A record wholly beyond the end of USERS is no caller, and no nobody
    // either: the paths swapped, a USERS packed since the logon, another
    // file named as USERS. The caller stays waiting for a logoff run that
    // names the right file.
    if (held == 0) {
        const DecimalText record = decimal_text(user_record_number);
        const DecimalText length = decimal_text(platform::kTakesNotes ? platform::file_length(number) : 0);
        const DecimalText record_length = decimal_text(kUserRecordLength);
        platform::fatal_error(platform::Failure::InputPastEndOfFile,
                              {platform::as_typed(users_path), ": no record ", record.view(), ": the file is ",
                               length.view(), " bytes long, ", record_length.view(), " bytes a record"});
    }
    platform::close_file(number);
    log_line(log_texts::kUsersFileRead);
    return {user_record_refusal(bytes, held), decode_user_record(bytes)};
}

void show_caller_summary(const UserRecord& record)
{
    platform::clear_screen();
    log_line(log_texts::kPrintingCaller);
    // Callers type their name and city: the console shows them, never obeys them.
    platform::print_outside_line({}, {record.name.data(), record.name.size()}, platform::TextOrigin::BoardFile);
    platform::print_outside_line({}, {record.city.data(), record.city.size()}, platform::TextOrigin::BoardFile);
    platform::print_number_line(record.security_level);
    platform::print_number_line(record.times_on);
}

}  // namespace talvikc
