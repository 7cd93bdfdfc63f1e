// The file and the system's reason behind a failure of the run. The
// failure report on standard output has DOS's fixed texts and no file
// name, so the Windows layer adds one line on standard error, for example
//   talvikcw: C:\FD\LASTCALL.FD: The process cannot access the file
//   because it is being used by another process.
// in the words that Windows itself gives for its error code. A note is
// made only just before the failure it explains.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.hpp"
#include "platform/shared/host.hpp"
#include "platform/win32/win32_start.hpp"

namespace talvikc::platform::win32 {

// The failure that a Win32 error code of a file operation stands for.
// Codes 2 to 53h are DOS's own; the rest are Windows's additions.
Failure failure_from_win32(std::uint32_t error);

// Ends the run with `failure`, noting `subject` (a name as typed, or what
// failed) and the error code `error` for the line on standard error.
[[noreturn]] void fail_on(std::string_view subject, std::uint32_t error, Failure failure);

// The same with the failure that `error` stands for.
[[noreturn]] void fail_on(std::string_view subject, std::uint32_t error);

// The same for a failure that no error code stands behind: the reason in
// words.
[[noreturn]] void fail_because(std::string_view subject, std::string_view reason, Failure failure);

// The name behind a handle the layer opened, with the error that refused
// it more access (0 for none); forget_handle when it is closed.
void remember_handle(host::Handle handle, std::string_view name, std::uint32_t refused_access);
void forget_handle(host::Handle handle);

// The name behind a handle the layer opened, as typed; empty for another.
std::string_view handle_name(host::Handle handle);

// fail_on for the file behind `handle`.
[[noreturn]] void fail_on_handle(host::Handle handle, std::uint32_t error);
[[noreturn]] void fail_on_handle(host::Handle handle, std::uint32_t error, Failure failure);

// A read or write that the access granted at the open does not allow:
// Path/File access error, with the refusal that left the file without it.
[[noreturn]] void fail_without_access_on(host::Handle handle);

// The system's words for an error code, in the OEM code page, without the
// full stop and the line end: "The system cannot find the file specified"
// on a Windows in English.
std::string_view system_words(std::uint32_t error);

// Writes the noted line, if any, to standard error.
void write_failure_note();

// Bytes to standard error as they are.
void write_errors(std::string_view bytes);

}  // namespace talvikc::platform::win32
