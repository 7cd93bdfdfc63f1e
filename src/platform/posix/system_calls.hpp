// Every system call of the POSIX layer goes through one table of function
// pointers. It holds the C library's functions unless a test replaces an
// entry (to count the calls, or to make one fail), so that a fault sweep
// can fail each call a run makes in turn without touching the layer: the
// rest of the layer never calls the C library for these directly.
//
// The wrappers below the table retry a call that a signal interrupted
// (EINTR), in this one place, so that a stop and continue, or any handler,
// never becomes a failure of the run.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

#include <cstddef>

namespace talvikc::platform::posix {

// The calls, once, in the table's order: name, result, parameters. The
// table, its names and a test's replacements are all made from this list,
// so that a call added here is listed, and faulted by the sweep, without
// anyone remembering to.
#define TALVIKC_POSIX_SYSTEM_CALLS(X)                                        \
    X(open, int, const char*, int, mode_t)                                   \
    X(pread, ssize_t, int, void*, std::size_t, off_t)                        \
    X(pwrite, ssize_t, int, const void*, std::size_t, off_t)                 \
    X(read, ssize_t, int, void*, std::size_t)                                \
    X(write, ssize_t, int, const void*, std::size_t)                         \
    X(close, int, int)                                                       \
    X(fstat, int, int, struct stat*)                                         \
    X(stat, int, const char*, struct stat*)                                  \
    X(lstat, int, const char*, struct stat*)                                 \
    X(getcwd, char*, char*, std::size_t)                                     \
    X(opendir, DIR*, const char*)                                            \
    X(readdir, dirent*, DIR*)                                                \
    X(closedir, int, DIR*)                                                   \
    X(unlink, int, const char*)                                              \
    X(readlink, ssize_t, const char*, char*, std::size_t)                    \
    X(ftruncate, int, int, off_t)                                            \
    X(fdatasync, int, int)                                                   \
    X(clock_gettime, int, clockid_t, timespec*)                              \
    X(localtime_r, tm*, const time_t*, tm*)                                  \
    X(poll, int, pollfd*, nfds_t, int)                                       \
    X(isatty, int, int)                                                      \
    X(tcgetattr, int, int, termios*)                                         \
    X(tcsetattr, int, int, int, const termios*)

struct SystemCalls {
#define TALVIKC_SYSTEM_CALL_MEMBER(name, result, ...) result (*name)(__VA_ARGS__);
    TALVIKC_POSIX_SYSTEM_CALLS(TALVIKC_SYSTEM_CALL_MEMBER)
#undef TALVIKC_SYSTEM_CALL_MEMBER
};

// The calls' names, in the table's order: a sweep's report names the call
// it failed by them.
inline constexpr const char* kSystemCallNames[] = {
#define TALVIKC_SYSTEM_CALL_NAME(name, ...) #name,
    TALVIKC_POSIX_SYSTEM_CALLS(TALVIKC_SYSTEM_CALL_NAME)
#undef TALVIKC_SYSTEM_CALL_NAME
};
inline constexpr std::size_t kSystemCallCount = sizeof kSystemCallNames / sizeof kSystemCallNames[0];

// The table in use; a test may replace entries before the run starts.
extern SystemCalls system_calls;

// The C library's functions, for a test to fall back on.
extern const SystemCalls kLibraryCalls;

// The calls as the layer makes them: through the table, with EINTR retried.
// close is the exception: after EINTR the descriptor is gone on Linux, so
// a retry could close another file; EINTR there counts as done.
int sys_open(const char* path, int flags, mode_t mode = 0);
ssize_t sys_pread(int fd, void* buffer, std::size_t size, off_t offset);
ssize_t sys_pwrite(int fd, const void* buffer, std::size_t size, off_t offset);
ssize_t sys_read(int fd, void* buffer, std::size_t size);
ssize_t sys_write(int fd, const void* buffer, std::size_t size);
int sys_close(int fd);
int sys_fstat(int fd, struct stat* info);
int sys_stat(const char* path, struct stat* info);
int sys_lstat(const char* path, struct stat* info);
char* sys_getcwd(char* buffer, std::size_t size);
DIR* sys_opendir(const char* path);
// NULL at the end of the directory with errno 0, or with errno set when the
// read failed.
dirent* sys_readdir(DIR* stream);
int sys_closedir(DIR* stream);
int sys_unlink(const char* path);
ssize_t sys_readlink(const char* path, char* buffer, std::size_t size);
int sys_ftruncate(int fd, off_t length);
int sys_fdatasync(int fd);
int sys_clock_gettime(clockid_t clock, timespec* now);
tm* sys_localtime_r(const time_t* seconds, tm* local);
int sys_poll(pollfd* descriptors, nfds_t count, int timeout);
int sys_isatty(int fd);
int sys_tcgetattr(int fd, termios* settings);
int sys_tcsetattr(int fd, int when, const termios* settings);

}  // namespace talvikc::platform::posix
