// The logon run: PCBoard's node file names the caller who has just logged
// on, and the caller's record number and logon minute are what the
// hand-off record must carry to the logoff run.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/handoff_record.hpp"
#include "records/node_record.hpp"

namespace talvikc {

enum class LogonOutcome : std::uint8_t {
    NodeFileMissing,  // no PCBOARD.SYS here: nothing read
    NobodyLoggedOn,   // no caller named (see names_caller): nothing to save
    CallerFound,      // `caller` is the record to save
};

struct LogonCapture {
    LogonOutcome outcome = LogonOutcome::NodeFileMissing;
    HandoffRecord caller;  // NobodyLoggedOn: the fields as the node file held them
    std::uint32_t held = 0;  // the bytes of the node file read
};

// The node file's fields, and how many of its first 145 bytes the file
// held (what a shorter file lacks reads as zeros).
struct NodeFile {
    NodeInfo info;
    std::uint32_t held = 0;
};

// Reads the first 145 bytes of PCBOARD.SYS in the current directory.
NodeFile read_node_info();

// The logon run's look at the node file: whether it is there, and whom it
// names.
LogonCapture capture_logon();

}  // namespace talvikc
