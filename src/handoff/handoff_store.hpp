// The hand-off store: finds TALVIKC.EXE in the current directory, works out
// from its header where the hand-off record lies, and reads and writes the
// record. Everything that touches that file lives here.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/handoff_record.hpp"

namespace talvikc {

// Always this name in the current directory (PCBoard's), never the path
// the program was started by: the record belongs to the directory.
inline constexpr char kExecutableName[] = "TALVIKC.EXE";

// Where this directory's record lies; found is false when the directory
// has no TALVIKC.EXE.
struct HandoffLocation {
    bool found = false;
    std::int32_t position = 0;
};

// Tests that TALVIKC.EXE exists, reads its header and gives the record's
// position. An executable the record cannot safely live in (no MZ header
// the rule can use, or data behind the record's place) ends the run
// through the fatal-error report with "Bad file format".
HandoffLocation locate_handoff_record();

// Reads the record; what the file lacks reads as zeros.
HandoffRecord read_handoff_record(std::int32_t handoff_position);

// Stores the record; the file grows to hold it when it is shorter.
void write_handoff_record(std::int32_t handoff_position, HandoffRecord record);

// The logon run's store of the caller it found in the node file.
void store_logon_caller(std::int32_t handoff_position, HandoffRecord caller);

// The logoff run's last step: the record cleared, nobody waiting.
void clear_handoff_record(std::int32_t handoff_position);

}  // namespace talvikc
