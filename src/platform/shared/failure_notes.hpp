// The note behind a failure of the run, for every host that takes notes
// (kTakesNotes): the failure report on standard output has DOS's fixed
// texts and no file name, so the host adds one line on standard error
// with the file and the OS's reason, for example
//   talvikc: /srv/bbs/FD/LASTCALL.FD: Permission denied
// A note is made only just before the failure it explains, so no earlier
// error that the run got past can be shown for another failure. Each OS
// layer gives its error codes and its words for them; what is kept, and
// the names of the handles it has open, are kept here alike for all.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.hpp"
#include "platform/shared/host.hpp"

namespace talvikc::platform::failure_notes {

// Room for a subject or a handle's name: the longest path a POSIX host
// names (PATH_MAX on Linux), and more than a Windows name typed in a batch
// file holds in practice. A longer one is cut there.
inline constexpr std::size_t kNameRoom = 4096;

// Ends the run with `failure`, noting `subject` (a file as found or as
// typed, or what failed) and either the OS's error code `error` or, where
// no code stands behind the failure, `reason` in words. Neither notes
// nothing.
[[noreturn]] void fail_noting(std::string_view subject, std::uint32_t error, std::string_view reason,
                              Failure failure);

// The name behind a handle the layer opened, with the error code that
// refused it more access (0 for none); forget_handle when it is closed. A
// run opens a few files at a time: beyond 16 at once, a handle goes
// without its name.
void remember_handle(host::Handle handle, std::string_view name, std::uint32_t refused_access);
void forget_handle(host::Handle handle);

// The name behind a handle, empty for one the layer did not remember, and
// the error code that refused it more access, 0 for none.
std::string_view handle_name(host::Handle handle);
std::uint32_t refused_access(host::Handle handle);

// Ends the run with `failure` on an open handle, noting its name and the
// OS's error code.
[[noreturn]] void fail_on_handle(host::Handle handle, std::uint32_t error, Failure failure);

// A read or write that the handle's access does not allow: noted with the
// error that refused it more access at the open, else with `denied`, the
// host's code for access denied; Path/File access error.
[[noreturn]] void fail_without_access_on(host::Handle handle, std::uint32_t denied);

// The OS's words for one of its error codes.
using ErrorWords = std::string_view (*)(std::uint32_t error);

// Writes the noted line, if any, through host::write_note, once.
void write_noted(ErrorWords words);

}  // namespace talvikc::platform::failure_notes
