// FrontDoor's last-caller file: the logoff run's caller goes into its
// second record.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/last_caller_record.hpp"

namespace talvikc {

// Rewrites the first two records of the last-caller file: the first as it
// was read, the second with the caller, the minutes online since
// `logon_minute` and the time. Bytes from 168 on stay as they were.
void update_last_caller_file(std::string_view lastcall_path, const Caller& caller, std::int16_t logon_minute);

}  // namespace talvikc
