// The logoff run's transfer of its caller from PCBoard's USERS file into
// FrontDoor's LASTCALL.FD.
#pragma once

#include <string_view>

#include "records/handoff_record.hpp"

namespace talvikc {

// Fetches the saved caller (record number 1 or more) from `users_path`,
// gives name and city their mixed case, shows the caller summary and
// writes the caller into the last-caller file at `lastcall_path`. A record
// that lies wholly beyond the end of USERS ends the run with Input past end
// of file, one that is no PCBoard user record (see user_record_refusal)
// with Bad file format, both before anything is written.
void transfer_caller(std::string_view users_path, std::string_view lastcall_path, HandoffRecord saved);

}  // namespace talvikc
