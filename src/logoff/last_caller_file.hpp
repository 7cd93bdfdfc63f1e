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
// ends the run with Bad file format, unchanged.
//
// After the commit the second record is read back. A record that the file
// does not hold ends the run with Disk full, one that still holds its bytes
// from before the write with Path/File access error: the write never
// reached the file, and the caller stays waiting. Any other bytes are
// another run's caller, written after this one: that run's caller is the
// last one now, and this caller is done: the run goes on, and says so in
// the log and a note. A run that wrote exactly the bytes that were there
// before cannot be told from a lost write, and keeps its caller waiting.
void update_last_caller_file(std::string_view lastcall_path, LastCallerRecord entry, std::int16_t logon_minute);

}  // namespace talvikc
