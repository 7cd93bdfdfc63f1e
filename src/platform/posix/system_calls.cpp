// The table of system calls and the one place where EINTR is retried.
#include "platform/posix/system_calls.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace talvikc::platform::posix {
namespace {

// Forwards each operating-system request through the replaceable `system_calls` table, so an entry
// changed there takes effect at the next call. Calls that report failure as -1 mostly pass through
// `retrying`; the two directory calls that return pointers loop on their own, and the two closing
// calls turn EINTR into success. The remaining wrappers make a single attempt. A failure leaves
// its cause in errno, which callers must read before making another call. `open` is variadic in C,
// so the table needs this adapter with three fixed parameters.
int library_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int library_stat(const char* path, struct stat* info) { return ::stat(path, info); }
int library_fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int library_lstat(const char* path, struct stat* info) { return ::lstat(path, info); }

// Calls `call` again for as long as a signal interrupts it.
template <typename Call>
auto retrying(Call call)
{
    for (;;) {
        const auto result = call();
        // errno counts only after -1, since a success may leave an old EINTR there: a read that
        // returns 512 goes straight back. A short count is also returned as it is, so the caller
        // has to loop for the rest.
        if (!(result == -1 && errno == EINTR)) return result;
    }
}

// Designated initializers must follow the member order of `SystemCalls`, and an entry left out
// would be a null pointer, crashing at its first use.
constexpr SystemCalls kLibrary = {
    .open = library_open,
    .pread = ::pread,
    .pwrite = ::pwrite,
    .read = ::read,
    .write = ::write,
    .close = ::close,
    .fstat = library_fstat,
    .stat = library_stat,
    .lstat = library_lstat,
    .getcwd = ::getcwd,
    .opendir = ::opendir,
    .readdir = ::readdir,
    .closedir = ::closedir,
    .unlink = ::unlink,
    .readlink = ::readlink,
    .ftruncate = ::ftruncate,
    .fdatasync = ::fdatasync,
    .clock_gettime = ::clock_gettime,
    .localtime_r = ::localtime_r,
    .poll = ::poll,
    .isatty = ::isatty,
    .tcgetattr = ::tcgetattr,
    .tcsetattr = ::tcsetattr,
};

}  // namespace

const SystemCalls kLibraryCalls = kLibrary;
// Copied from a constant expression, so the table is filled before any static constructor runs.
// Replacing an entry here leaves `kLibraryCalls` unchanged.
SystemCalls system_calls = kLibrary;

int sys_open(const char* path, int flags, mode_t mode)
{
    return retrying([&] { return system_calls.open(path, flags, mode); });
}

ssize_t sys_pread(int fd, void* buffer, std::size_t size, off_t offset)
{
    return retrying([&] { return system_calls.pread(fd, buffer, size, offset); });
}

ssize_t sys_pwrite(int fd, const void* buffer, std::size_t size, off_t offset)
{
    // The offset is explicit, so a repeated attempt writes to the same place whatever the
    // descriptor's own position.
    return retrying([&] { return system_calls.pwrite(fd, buffer, size, offset); });
}

ssize_t sys_read(int fd, void* buffer, std::size_t size)
{
    return retrying([&] { return system_calls.read(fd, buffer, size); });
}

ssize_t sys_write(int fd, const void* buffer, std::size_t size)
{
    return retrying([&] { return system_calls.write(fd, buffer, size); });
}

int sys_close(int fd)
{
    const int result = system_calls.close(fd);
    return result == -1 && errno == EINTR ? 0 : result;
}

int sys_fstat(int fd, struct stat* info)
{
    return retrying([&] { return system_calls.fstat(fd, info); });
}

int sys_stat(const char* path, struct stat* info)
{
    return retrying([&] { return system_calls.stat(path, info); });
}

DIR* sys_opendir(const char* path)
{
    for (;;) {
        DIR* stream = system_calls.opendir(path);
        // Failure is a null pointer here, which the -1 test in `retrying` does not cover.
        if (stream != nullptr || errno != EINTR) return stream;
    }
}

dirent* sys_readdir(DIR* stream)
{
    for (;;) {
        errno = 0;  // readdir leaves it alone at the end of the directory
        dirent* entry = system_calls.readdir(stream);
        if (entry != nullptr || errno != EINTR) return entry;
    }
}

int sys_closedir(DIR* stream)
{
    const int result = system_calls.closedir(stream);
    // The stream may already be freed after EINTR, so a second closedir could act on a dead
    // pointer.
    return result == -1 && errno == EINTR ? 0 : result;
}

int sys_unlink(const char* path)
{
    return retrying([&] { return system_calls.unlink(path); });
}

int sys_lstat(const char* path, struct stat* info)
{
    return retrying([&] { return system_calls.lstat(path, info); });
}

char* sys_getcwd(char* buffer, std::size_t size) { return system_calls.getcwd(buffer, size); }

ssize_t sys_readlink(const char* path, char* buffer, std::size_t size)
{
    return retrying([&] { return system_calls.readlink(path, buffer, size); });
}

int sys_ftruncate(int fd, off_t length)
{
    return retrying([&] { return system_calls.ftruncate(fd, length); });
}

int sys_fdatasync(int fd)
{
    return retrying([&] { return system_calls.fdatasync(fd); });
}

int sys_clock_gettime(clockid_t clock, timespec* now) { return system_calls.clock_gettime(clock, now); }

tm* sys_localtime_r(const time_t* seconds, tm* local) { return system_calls.localtime_r(seconds, local); }

int sys_poll(pollfd* descriptors, nfds_t count, int timeout)
{
    // Each retry starts the full timeout again; with a timeout of 0 this adds no wait.
    return retrying([&] { return system_calls.poll(descriptors, count, timeout); });
}

// isatty answers 0 both for "no terminal" and for an error, never -1, so `retrying` would have
// nothing to catch.
int sys_isatty(int fd) { return system_calls.isatty(fd); }

int sys_tcgetattr(int fd, termios* settings)
{
    return retrying([&] { return system_calls.tcgetattr(fd, settings); });
}

int sys_tcsetattr(int fd, int when, const termios* settings)
{
    // With TCSAFLUSH a retry also discards input that arrived since the interrupted attempt.
    return retrying([&] { return system_calls.tcsetattr(fd, when, settings); });
}

}  // namespace talvikc::platform::posix
