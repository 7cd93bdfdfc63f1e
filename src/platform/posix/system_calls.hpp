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
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

#include <cstddef>

namespace talvikc::platform::posix {

struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t offset);
    ssize_t (*pwrite)(int fd, const void* buffer, std::size_t size, off_t offset);
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    ssize_t (*write)(int fd, const void* buffer, std::size_t size);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat* info);
    int (*stat)(const char* path, struct stat* info);
    DIR* (*opendir)(const char* path);
    dirent* (*readdir)(DIR* stream);
    int (*closedir)(DIR* stream);
    int (*unlink)(const char* path);
    ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
    int (*ftruncate)(int fd, off_t length);
    int (*fdatasync)(int fd);
    int (*clock_gettime)(clockid_t clock, timespec* now);
    tm* (*localtime_r)(const time_t* seconds, tm* local);
    int (*isatty)(int fd);
    int (*tcgetattr)(int fd, termios* settings);
    int (*tcsetattr)(int fd, int when, const termios* settings);
};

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
int sys_isatty(int fd);
int sys_tcgetattr(int fd, termios* settings);
int sys_tcsetattr(int fd, int when, const termios* settings);

}  // namespace talvikc::platform::posix
