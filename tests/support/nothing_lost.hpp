// The one check that a run which failed, died or lost its power lost
// nothing: what it left, against what it had and what the same run leaves
// when nothing goes wrong. Every tier that makes runs fail (the memory
// sweep, the native and the DOS sweeps, the native fault table) calls it,
// with the files under their DOS names.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/fixtures.hpp"

namespace talvikc::e2e {

using Files = std::map<std::string, Bytes>;  // by DOS name: USERS, LASTCALL.FD, TALVIKC.EXE, ...

struct RunFiles {
    Files before;  // as laid out
    Files after;   // as the run left them
    // As the same run leaves them when nothing goes wrong; without it, the
    // files the run may write are checked by their shape alone.
    std::optional<Files> clean;
    // Where TALVIKC.EXE's hand-off record lies.
    std::size_t record_offset = kStandardExeRecordOffset;
    // The host reads its own clock (DOS, Windows), so each run has its own
    // minutes online, time and log stamps: LASTCALL.FD is compared
    // without_clock and the log by its log_messages. Else byte for byte.
    bool own_clock = false;
    // The run ended in order (a search that failed reads as a missing file):
    // it took a way of its own, and its log need not begin the clean run's.
    bool ended_in_order = false;
    // The run's cut of a file failed as well: a log line that was only
    // partly written stays, as only a cut could take it off again.
    bool cut_failed = false;
};

// LASTCALL.FD without the minutes online and the time of its second record.
Bytes without_clock(Bytes lastcall);

// A log's messages, without the stamps a host's own clock gives them, and
// without the lines that say the run waited for a file (no step of its own).
std::vector<std::string> log_messages(const Bytes& log);

// The first rule broken, or "" when nothing was lost:
// - USERS and PCBOARD.SYS are unchanged;
// - no file was made or removed but TALVIKC.LOG;
// - LASTCALL.FD is as it was or holds the whole new caller (without a
//   clean run: its first record and its bytes from 168 on are unchanged);
// - TALVIKC.EXE is as it was or as the clean run leaves it (without one:
//   its load image is unchanged), or a fresh one grown by part of a record
//   (a first logon's write that failed, with an undo that could not cut
//   the file back: nobody waits in it);
// - the hand-off record is cleared only where LASTCALL.FD holds the caller
//   (where the files hold a LASTCALL.FD to judge by);
// - a log that changed ends with a whole line (unless the cut of a failed
//   run failed too) and begins the clean run's.
std::string what_was_lost(const RunFiles& files);

// Whether LASTCALL.FD, as a run left it, holds the caller that the clean
// run wrote into it.
bool holds_caller(const RunFiles& files);

// One call of a run, as a host's own trace names it (the POSIX table, the
// DOS gate, the Win32 table): a write, a commit or another call, and the
// file it touched.
struct TracedCall {
    enum class Kind { Write, Commit, Other } kind;
    enum class File { LastCall, Executable, Other } file;
};

// In a run that writes LASTCALL.FD, its commit comes after its last write
// and before the last write of TALVIKC.EXE, which clears the hand-off
// record: a caller is never let go before the disk holds them. Gives the
// broken rule, or "".
std::string commit_order(const std::vector<TracedCall>& calls);

}  // namespace talvikc::e2e
