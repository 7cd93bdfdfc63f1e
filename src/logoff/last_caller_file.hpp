// FrontDoor's last-caller file: the logoff run's caller goes into its
// second record.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/last_caller_record.hpp"

namespace talvikc {

// Writes `entry` (the caller) into the second record of the last-caller
// file, with the minutes online since `logon_minute` as its node, the
// time, and the point kept as it was. Every other byte of the file stays
// as it was; a file shorter than two records grows to 168 bytes. A file
// whose first record is no FrontDoor record (see first_record_refusal)
// ends the run with Bad file format, unchanged; a record that does not
// read back as written after the commit ends it with Disk full (the file
// did not grow to hold it) or Path/File access error.
void update_last_caller_file(std::string_view lastcall_path, LastCallerRecord entry, std::int16_t logon_minute);

}  // namespace talvikc
