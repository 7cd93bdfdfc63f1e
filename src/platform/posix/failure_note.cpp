// The line on standard error that names the file and the OS's reason.
#include "platform/posix/failure_note.hpp"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix/host_names.hpp"
#include "platform/posix/system_calls.hpp"
#include "platform/shared/host.hpp"

namespace talvikc::platform::posix {
namespace {

char noted_path[PATH_MAX];
std::size_t noted_length = 0;
int noted_error = 0;
const char* noted_reason = nullptr;  // in place of an errno value's words

// The descriptors the layer has open (a run opens a few files at a time),
// kept apart from their paths so that a look-up touches one small array.
constexpr int kSlots = 16;
int descriptors[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int refused_access[kSlots];
char paths[kSlots][PATH_MAX];

int slot_of(int descriptor)
{
    for (int i = 0; i < kSlots; ++i)
        if (descriptors[i] == descriptor) return i;
    return -1;
}

[[noreturn]] void fail_noting(std::string_view path, int error, const char* reason, Failure failure)
{
    noted_length = std::min(path.size(), sizeof noted_path);
    std::memcpy(noted_path, path.data(), noted_length);
    noted_error = error;
    noted_reason = reason;
    fail(failure);
}

}  // namespace

void fail_on(std::string_view path, int error, Failure failure) { fail_noting(path, error, nullptr, failure); }

void fail_because(std::string_view path, const char* reason, Failure failure)
{
    fail_noting(path, 0, reason, failure);
}

void fail_on(std::string_view path, int error) { fail_on(path, error, failure_from_errno(error)); }

void remember_handle_path(int descriptor, const char* path, int refusal)
{
    const int i = slot_of(-1);
    if (i < 0) return;
    descriptors[i] = descriptor;
    refused_access[i] = refusal;
    // Only the name's bytes: strncpy would fill the whole buffer.
    const std::size_t length = std::min(std::strlen(path), sizeof paths[i] - 1);
    std::memcpy(paths[i], path, length);
    paths[i][length] = '\0';
}

void forget_handle_path(int descriptor)
{
    const int i = slot_of(descriptor);
    if (i >= 0) descriptors[i] = -1;
}

void fail_on_handle(int descriptor, int error, Failure failure)
{
    const int i = slot_of(descriptor);
    fail_on(i >= 0 ? std::string_view(paths[i]) : std::string_view(), error, failure);
}

void fail_on_handle(int descriptor, int error) { fail_on_handle(descriptor, error, failure_from_errno(error)); }

void fail_without_access_on(int descriptor)
{
    const int i = slot_of(descriptor);
    fail_on_handle(descriptor, i >= 0 && refused_access[i] != 0 ? refused_access[i] : EACCES,
                   Failure::PathFileAccessError);
}

void write_failure_note()
{
    if ((noted_error == 0 && noted_reason == nullptr) || noted_length == 0) return;
    const char* reason = noted_reason != nullptr ? noted_reason : std::strerror(noted_error);
    host::write_note({std::string_view(noted_path, noted_length), ": ", std::string_view(reason)});
    noted_error = 0;
    noted_reason = nullptr;
}

}  // namespace talvikc::platform::posix
