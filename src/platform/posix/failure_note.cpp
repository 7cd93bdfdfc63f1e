// The POSIX layer's failure notes: errno values and strerror's words, over
// the notes that every host that takes them keeps alike.
#include "platform/posix/failure_note.hpp"

#include <cerrno>
#include <cstring>

#include "platform/posix/host_names.hpp"
#include "platform/shared/failure_notes.hpp"
#include "platform/shared/host.hpp"

namespace talvikc::platform::posix {
namespace {

// Remembering, forgetting and failing on a descriptor all go through this one conversion, so the
// shared notes see the same handle for the same descriptor each time.
host::Handle handle_of(int descriptor) { return static_cast<host::Handle>(descriptor); }

// The view points into strerror's own storage, which a later strerror call may overwrite, so it
// must be used before then.
std::string_view words_for(std::uint32_t error) { return std::strerror(static_cast<int>(error)); }

}  // namespace

void fail_on(std::string_view path, int error, Failure failure)
{
    failure_notes::fail_noting(path, static_cast<std::uint32_t>(error), {}, failure);
}

void fail_because(std::string_view path, const char* reason, Failure failure)
{
    // Error 0 says that no errno value stands behind this failure; the reason carries the words
    // instead.
    failure_notes::fail_noting(path, 0, reason, failure);
}

// The failure comes from the errno value: ENOSPC ends the run as DiskFull, while EACCES, which has
// no case of its own, falls through to PathFileAccessError.
void fail_on(std::string_view path, int error) { fail_on(path, error, failure_from_errno(error)); }

void remember_handle_path(int descriptor, const char* path, int refusal)
{
    failure_notes::remember_handle(handle_of(descriptor), path, static_cast<std::uint32_t>(refusal));
}

void forget_handle_path(int descriptor) { failure_notes::forget_handle(handle_of(descriptor)); }

void fail_on_handle(int descriptor, int error, Failure failure)
{
    failure_notes::fail_on_handle(handle_of(descriptor), static_cast<std::uint32_t>(error), failure);
}

void fail_on_handle(int descriptor, int error) { fail_on_handle(descriptor, error, failure_from_errno(error)); }

void fail_without_access_on(int descriptor) { failure_notes::fail_without_access_on(handle_of(descriptor), EACCES); }

// Failures pass on errno as a number; words_for turns it into text only through this call.
void write_failure_note() { failure_notes::write_noted(words_for); }

}  // namespace talvikc::platform::posix
