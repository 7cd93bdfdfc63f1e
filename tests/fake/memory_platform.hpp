// A third platform, for tests only: the raw operations of host.hpp over
// files in memory, a fixed clock and a console that keeps what was
// printed. Whole runs of the real core and the real shared platform code
// run on it in a forked child, so that every run starts as fresh as a
// process does, and what the child did is read back from memory that both
// share.
//
// Files live twice: as the program sees them, and as they are on the disk.
// A write changes the first at once and the disk only when its file is
// synced, as a host's write-back cache does; a power cut after any
// operation leaves the disk with every combination of the writes still
// pending, sector by sector (power_cut_states).
//
// It is strict: an operation on a file the test did not set up, a handle
// used after its close, an access the open did not grant or a handle left
// open at the end ends the run at once as a violation that names the call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/shared/host.hpp"

namespace talvikc::fake {

struct MemoryFile {
    std::string name;
    std::string bytes;
    bool read_only = false;
    std::uint32_t links = 1;  // more: other directories name it too
};

// One operation of the platform that can fail on a real host: a directory
// search, a delete, or a raw file operation.
enum class Operation : std::uint8_t { Exists, Delete, Open, Read, Write, Length, Sync, Close };
const char* operation_name(Operation operation);

// What a run is given.
struct RunInput {
    std::string tail;  // as typed: the platform forms the command tail from it
    platform::SwitchSearch switch_search = platform::SwitchSearch::Anywhere;
    std::vector<MemoryFile> files;
    // The fixed clock: every reading gives this moment, unless
    // `clock_readings` is given: then the readings are those, in order,
    // the last one again once they run out.
    int year = 2026, month = 12, day = 23, hour = 20, minute = 30, second = 15, hundredths = 0;
    std::vector<platform::host::ClockFields> clock_readings;
    // What a write past the end leaves in the gap before it, where the
    // program does not fill it itself: a host that zero-fills gives 0,
    // DOS on a FAT disk whatever its free clusters held.
    std::uint8_t gap_fill = 0;
    // 0: no fault. n: the n-th operation fails with `failure`; a write
    // then lands with half of its bytes first, as a disk that fills does.
    int fail_at = 0;
    platform::Failure failure = platform::Failure::PathFileAccessError;
    // A file whose writes the host reports done while they never land, as
    // DOSBox does on a host disk that is full; empty: none.
    std::string writes_vanish_from;
    // The cut of a file after a failure fails too (a file that cannot
    // shrink back): the file keeps what the failed write put there.
    bool cut_fails = false;
    // 0: no power cut. n: the power fails once n operations are done (past
    // the last one: after the run has ended).
    int power_cut_after = 0;
    // Another run's write into `file` (another node's logoff run on the
    // shared LASTCALL.FD), landing once this run first syncs that file:
    // between its write and its read-back. Empty file: none.
    struct RivalWrite {
        std::string file;
        std::uint32_t offset = 0;
        std::string bytes;
    } rival_write;
};

// What a run did.
struct RunResult {
    enum class End { Orderly, Fatal, Violation, Crash, PowerCut } end = End::Crash;
    int exit_code = -1;
    platform::Failure failure{};  // for Fatal
    std::string console;          // every byte but the beeps; LF line ends
    int beeps = 0;
    int screen_clears = 0;
    std::string notes;  // the notes beside the console, one line each
    std::vector<MemoryFile> files;  // after the run, in the order set up, new ones last
    std::vector<MemoryFile> on_disk;  // the same files as the disk holds them
    std::vector<Operation> operations;  // the operations in the order made
    struct Write {
        std::string file;
        std::uint32_t offset, size;
    };
    std::vector<Write> writes;  // every write, in order
    std::string violation;               // for Violation: which call did what
    const MemoryFile* file(const std::string& name) const;
};

// Runs the program once in a forked child on the memory platform.
RunResult run_in_memory(const RunInput& input);

// The sector of the power-cut model: a write reaches the disk in whole
// sectors, each one whole or not at all.
inline constexpr std::size_t kSectorSize = 512;

// Every state the disk can be left in by a power cut at the end of
// `result`: each sector that differs between `files` and `on_disk`, and
// each file's new length, either written or not, in every combination.
std::vector<std::vector<MemoryFile>> power_cut_states(const RunResult& result);

}  // namespace talvikc::fake
