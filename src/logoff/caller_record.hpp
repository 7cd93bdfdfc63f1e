// Fetching the caller of a logoff run from PCBoard's USERS file and showing
// the caller summary.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/user_record.hpp"

namespace talvikc {

struct FetchedCaller {
    UserRecordRefusal refusal = UserRecordRefusal::None;
    UserRecord record;
};

// Reads record `user_record_number` (1 and up) of the USERS file at
// `users_path`. A record that USERS holds only in part is read with its
// missing bytes as zeros; one that lies wholly beyond the end of USERS ends
// the run with Input past end of file. Whether the record is a caller's is
// the refusal's to say.
FetchedCaller fetch_user_record(std::string_view users_path, std::int16_t user_record_number);

// Clears the screen and prints name, city and the two numbers.
void show_caller_summary(const UserRecord& record);

}  // namespace talvikc
