// Fetching the caller of a logoff run from PCBoard's USERS file and showing
// the caller summary.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/user_record.hpp"

namespace talvikc {

// Reads record `user_record_number` (1 and up) of the USERS file at
// `users_path`; what the file lacks reads as zeros.
UserRecord fetch_user_record(std::string_view users_path, std::int16_t user_record_number);

// Clears the screen and prints name, city and the two numbers.
void show_caller_summary(const UserRecord& record);

}  // namespace talvikc
