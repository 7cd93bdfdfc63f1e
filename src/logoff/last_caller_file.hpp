// The end of every logoff run: the caller into LASTCALL.FD, then the
// hand-off record cleared.
#pragma once

#include <cstdint>
#include <string_view>

#include "logoff/last_caller_record.hpp"

namespace talvikc {

// Rewrites the first two records of the last-caller file: the first as it
// was read, the second with the caller, the minutes online since
// `logon_minute` and the time. Bytes from 168 on stay as they were.
void update_last_caller_file(std::string_view lastcall_path, const Caller& caller, std::int16_t logon_minute);

// Stores an empty hand-off record and ends the run.
[[noreturn]] void finish_logoff_run(std::int32_t handoff_position);

}  // namespace talvikc
