// The caller's USERS record and the caller summary.
#include "logoff/caller_record.hpp"

#include <array>

#include "log/debug_log.hpp"
#include "platform/platform.hpp"

namespace talvikc {

UserRecord fetch_user_record(std::string_view users_path, std::int16_t user_record_number)
{
    // The log names the users file with "USERS" appended, like the
    // driver's check of it, so that one search finds both lines.
    log_line({" - Attempting to open ", users_path, "USERS"});
    const int number = platform::free_file_number();
    // PCBoard may hold USERS open for reading and writing meanwhile.
    platform::open_file(users_path, number, platform::FileKind::RecordsRead, kUserRecordLength);
    std::array<std::uint8_t, kUserRecordReadSize> bytes;
    platform::read_record(number, user_record_number, bytes);
    platform::close_file(number);
    log_line(" - Users file read and closed");
    return decode_user_record(bytes);
}

void show_caller_summary(const UserRecord& record)
{
    platform::clear_screen();
    log_line(" - Printing user info to screen");
    platform::print_line({std::string_view(record.name.data(), record.name.size())});
    platform::print_line({std::string_view(record.city.data(), record.city.size())});
    platform::print_number_line(record.carried_byte);
    platform::print_number_line(record.carried_word);
}

}  // namespace talvikc
