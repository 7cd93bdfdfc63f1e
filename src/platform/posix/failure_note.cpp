// The line on standard error that names the file and the OS's reason.
#include "platform/posix/failure_note.hpp"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/posix/host_names.hpp"
#include "platform/posix/system_calls.hpp"
#include "platform/shared/host.hpp"

namespace talvikc::platform::posix {
namespace {

char noted_path[PATH_MAX];
std::size_t noted_length = 0;
int noted_error = 0;

// The descriptors the layer has open: a run opens a few files at a time.
struct HandlePath {
    int descriptor = -1;
    int refused_access;
    char path[PATH_MAX];
};
HandlePath handle_paths[16];

}  // namespace

void fail_on(std::string_view path, int error, Failure failure)
{
    noted_length = std::min(path.size(), sizeof noted_path);
    std::memcpy(noted_path, path.data(), noted_length);
    noted_error = error;
    fail(failure);
}

void fail_on(std::string_view path, int error) { fail_on(path, error, failure_from_errno(error)); }

void remember_handle_path(int descriptor, const char* path, int refused_access)
{
    for (HandlePath& h : handle_paths)
        if (h.descriptor < 0) {
            h.descriptor = descriptor;
            h.refused_access = refused_access;
            std::strncpy(h.path, path, sizeof h.path - 1);
            h.path[sizeof h.path - 1] = '\0';
            return;
        }
}

void forget_handle_path(int descriptor)
{
    for (HandlePath& h : handle_paths)
        if (h.descriptor == descriptor) h.descriptor = -1;
}

std::string_view handle_path(int descriptor)
{
    for (const HandlePath& h : handle_paths)
        if (h.descriptor == descriptor) return h.path;
    return {};
}

int handle_refusal(int descriptor)
{
    for (const HandlePath& h : handle_paths)
        if (h.descriptor == descriptor) return h.refused_access;
    return 0;
}

void write_failure_note()
{
    if (noted_error == 0 || noted_length == 0) return;
    const char* reason = std::strerror(noted_error);
    char line[PATH_MAX + 128];
    std::size_t length = 0;
    for (std::string_view piece : {std::string_view("talvikc: "), std::string_view(noted_path, noted_length),
                                   std::string_view(": "), std::string_view(reason), std::string_view("\n")}) {
        const std::size_t n = std::min(piece.size(), sizeof line - length);
        std::memcpy(line + length, piece.data(), n);
        length += n;
    }
    (void)!sys_write(STDERR_FILENO, line, length);
    noted_error = 0;
}

}  // namespace talvikc::platform::posix
