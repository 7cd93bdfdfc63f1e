// The hand-off store: finds TALVIKC.EXE in the current directory, works out
// from its header where the hand-off record lies, and reads and writes the
// record. Everything that touches that file lives here.
#pragma once

#include <cstdint>

#include "records/handoff_record.hpp"

namespace talvikc {

// This directory's TALVIKC.EXE as the store of its hand-off record. Only
// the store reads what it holds; the driver passes it on.
struct HandoffStore {
    bool found = false;  // false: the directory has no TALVIKC.EXE
    std::int32_t position = 0;
};

// Tests that TALVIKC.EXE exists, reads its header and finds the record's
// place. An executable the record cannot safely live in (no MZ header the
// rule can use, or data behind the record's place) ends the run through
// the fatal-error report with "Bad file format".
HandoffStore locate_handoff_record();

// Reads the record. A file that ends before the record holds nobody (a
// fresh TALVIKC.EXE), and so does one that holds only part of it.
HandoffRecord read_handoff_record(const HandoffStore& store);

// The logon run's store of the caller it found in the node file; the file
// grows to hold the record when it is shorter.
void store_logon_caller(const HandoffStore& store, HandoffRecord caller);

// The logoff run's last step: the record cleared, nobody waiting.
void clear_handoff_record(const HandoffStore& store);

}  // namespace talvikc
