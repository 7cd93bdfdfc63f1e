// A third platform, for tests only: the raw operations of host.hpp over
// files in memory, a fixed clock and a console that keeps what was
// printed. Whole runs of the real core and the real shared platform code
// run on it in a forked child, so that every run starts as fresh as a
// process does, and what the child did is read back from memory that both
// share.
//
// It is strict: an operation on a file the test did not set up, a handle
// used after its close, an access the open did not grant or a handle left
// open at the end ends the run at once as a violation that names the call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace talvikc::fake {

struct MemoryFile {
    std::string name;
    std::string bytes;
    bool read_only = false;
};

// One operation of the platform that can fail on a real host: a directory
// search, a delete, or a raw file operation.
enum class Operation : std::uint8_t { Exists, Delete, Open, Read, Write, Length, Close };
const char* operation_name(Operation operation);

// What a run is given.
struct RunInput {
    std::string tail;  // as typed: the platform forms the command tail from it
    platform::SwitchSearch switch_search = platform::SwitchSearch::Anywhere;
    std::vector<MemoryFile> files;
    // The fixed clock: every reading gives this moment.
    int year = 2026, month = 12, day = 23, hour = 20, minute = 30, second = 15, hundredths = 0;
    // 0: no fault. n: the n-th operation fails with `failure`; a write
    // then lands with half of its bytes first, as a disk that fills does.
    int fail_at = 0;
    platform::Failure failure = platform::Failure::PathFileAccessError;
};

// What a run did.
struct RunResult {
    enum class End { Orderly, Fatal, Violation, Crash } end = End::Crash;
    int exit_code = -1;
    platform::Failure failure{};  // for Fatal
    std::string console;          // every byte but the beeps; LF line ends
    int beeps = 0;
    int screen_clears = 0;
    std::vector<MemoryFile> files;  // after the run, in the order set up, new ones last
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

}  // namespace talvikc::fake
