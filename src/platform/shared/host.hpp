// What each implementation of the platform (posix/, dos/, and the tests'
// memory platform) provides beneath the code that all of them share, and
// what the shared code gives them back. The file-number table, text
// buffering, the console's column rule and the failure report are written
// once, in shared/, over these few raw operations.
//
// Failures: a raw operation that fails ends the run through fail() at the
// point of failure, with the Failure its host's error maps to; none of
// them returns an error. The one exception is abandon_host_file, which
// runs on the way out after a failure and must not fail again.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/platform.hpp"

namespace talvikc::platform {

// The return address of the interface call in progress: the location that
// a failure report names. Every entry point of platform.hpp notes it
// first, so that the report points into the caller, not into the platform.
extern std::uintptr_t noted_caller;
#define TALVIKC_NOTE_CALLER() \
    (::talvikc::platform::noted_caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)))

// The failure report of fatal_error, for the noted caller: prints the
// report, abandons every open file (text files cut back to their last whole
// line), pauses on an interactive console, ends with exit code 255.
[[noreturn]] void fail(Failure failure);

namespace host {

using Handle = int;

// The access an open was granted.
enum class Access : std::uint8_t { Read = 1, Write = 2, ReadWrite = 3 };
constexpr bool can_read(Access access) { return (static_cast<int>(access) & 1) != 0; }
constexpr bool can_write(Access access) { return (static_cast<int>(access) & 2) != 0; }

// Opens the file `name` (never empty) for `kind` as FileKind describes it,
// creating a missing file where the kind does, with Binary's fall-backs
// from read and write to write alone to read alone. Gives the handle and
// sets `granted`. Fails with the texts that open_file lists.
Handle open_host_file(std::string_view name, FileKind kind, Access& granted);

// Reads at `offset` until `bytes` is full or the file ends; gives how many
// bytes came (fewer only at the end of the file).
std::uint32_t read_host_file(Handle handle, std::uint32_t offset, std::span<std::uint8_t> bytes);

// Writes all of `bytes` at `offset`, extending the file as needed; a disk
// that takes fewer is DiskFull.
void write_host_file(Handle handle, std::uint32_t offset, std::span<const std::uint8_t> bytes);

// The file's length in bytes.
std::uint32_t host_file_length(Handle handle);

// Closes the file; what the host still holds is written first, and a
// close that cannot write it is a failed write.
void close_host_file(Handle handle);

// After a failure: writes `put_back` at `offset` (the old bytes of a write
// that failed), cuts the file to `keep` bytes when it is longer (a shrink
// needs no free space) unless `keep` is kKeepWhole, then closes it. Errors
// are ignored: the run is ending with a report already.
inline constexpr std::uint32_t kKeepWhole = 0xFFFFFFFF;
void abandon_host_file(Handle handle, std::uint32_t keep, std::uint32_t offset, std::span<const std::uint8_t> put_back);

// The location that a failure report shows for `caller`, as the high and
// low halves of hhhh:hhhh.
std::uint32_t report_location(std::uintptr_t caller);

// Whether standard input and standard output are both the console, so
// that a failure report may wait for a key.
bool console_is_interactive();

// Shows what is held for the console, discards typed-ahead keys and waits
// for one key, without echo.
void wait_for_key();

// Shows what is held for the console and ends the program.
[[noreturn]] void exit_program(std::uint8_t code);

}  // namespace host
}  // namespace talvikc::platform
