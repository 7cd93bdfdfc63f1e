// The file and the OS's reason behind a failure of the run. The failure
// report on standard output has DOS's fixed texts and no file name, so the
// POSIX layer adds one line on standard error, for example
//   talvikc: /srv/bbs/FD/LASTCALL.FD: Permission denied
// A note is made only just before the failure it explains, so no earlier
// error that the run got past can be shown for another failure.
#pragma once

#include <string_view>

#include "platform/platform.hpp"

namespace talvikc::platform::posix {

// Ends the run with `failure`, noting `path` (as found on disk) and the
// errno value `error` for the line on standard error; error 0 notes nothing.
[[noreturn]] void fail_on(std::string_view path, int error, Failure failure);

// The same with the failure that `error` stands for.
[[noreturn]] void fail_on(std::string_view path, int error);

// Ends the run with `failure`, noting `path` and a reason in words for a
// failure that no errno value stands behind.
[[noreturn]] void fail_because(std::string_view path, const char* reason, Failure failure);

// The file behind a descriptor that the layer opened, for its later
// failures, with the errno value that refused it more access (0 for none);
// forget_handle_path when the descriptor is closed.
void remember_handle_path(int descriptor, const char* path, int refused_access);
void forget_handle_path(int descriptor);

// fail_on for the file behind `descriptor`.
[[noreturn]] void fail_on_handle(int descriptor, int error, Failure failure);
[[noreturn]] void fail_on_handle(int descriptor, int error);

// A read or write that the access granted at the open does not allow:
// Path/File access error, with the refusal that left the file without it.
[[noreturn]] void fail_without_access_on(int descriptor);

// Writes the noted line, if any, to standard error.
void write_failure_note();

}  // namespace talvikc::platform::posix
