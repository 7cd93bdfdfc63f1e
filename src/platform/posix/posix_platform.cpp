// The platform on a POSIX host: files through file descriptors, the
// console on standard output, the clock from the local time.
//
// Host rules that DOS does not have:
// - a file without any write permission bit is read-only for everyone,
//   root included, as the DOS read-only attribute is;
// - sharing modes do not exist here, so no lock is taken;
// - the console line end is LF, the files' line end stays CR LF.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/platform.hpp"
#include "platform/posix/host_names.hpp"
#include "platform/posix/posix_start.hpp"
#include "platform/posix/system_calls.hpp"
#include "platform/shared/clock_text.hpp"
#include "platform/shared/command_tail_builder.hpp"
#include "platform/shared/console.hpp"
#include "platform/shared/host.hpp"

extern "C" char __executable_start;  // the program's load base, from the linker

namespace talvikc::platform {
namespace {

using posix::failure_from_errno;
using namespace posix;  // the sys_ calls

// ---------------------------------------------------------------------------
// Console

char console_buffer[4096];
std::size_t console_pending = 0;

void flush_console()
{
    std::size_t done = 0;
    while (done < console_pending) {
        const ssize_t n = sys_write(STDOUT_FILENO, console_buffer + done, console_pending - done);
        if (n <= 0) break;  // nobody reads the console: nothing left to tell
        done += static_cast<std::size_t>(n);
    }
    console_pending = 0;
}

// ---------------------------------------------------------------------------
// Files

bool is_read_only(const struct stat& info) { return (info.st_mode & 0222) == 0; }

struct OpenMode {
    int flags;
    host::Access granted;
};

constexpr OpenMode kReadWrite{O_RDWR, host::Access::ReadWrite};
constexpr OpenMode kWriteOnly{O_WRONLY, host::Access::Write};
constexpr OpenMode kReadOnly{O_RDONLY, host::Access::Read};

// One attempt to open an existing file in `mode`: the descriptor, or the
// errno value negated.
int try_open(const posix::HostName& host, const OpenMode& mode)
{
    if ((mode.flags & O_ACCMODE) != O_RDONLY && is_read_only(host.info)) return -EACCES;
    const int descriptor = sys_open(host.path, mode.flags | O_CLOEXEC);
    return descriptor >= 0 ? descriptor : -errno;
}

// ---------------------------------------------------------------------------
// Command line

int argument_count = 0;
char** arguments = nullptr;
char tail_buffer[32767];  // the longest tail whose positions fit 16 bits
std::string_view tail;
bool tail_formed = false;

// Directory visitors for file_exists and delete_file.
bool stop_at_first(const char*, void* found)
{
    *static_cast<bool*>(found) = true;
    return false;
}

bool delete_one(const char* path, void* deleted)
{
    struct stat info;
    if (sys_stat(path, &info) == 0 && is_read_only(info)) fail(Failure::PathFileAccessError);
    if (sys_unlink(path) != 0) fail(failure_from_errno(errno));
    ++*static_cast<int*>(deleted);
    return true;
}

}  // namespace

// Standard output, held in memory until it fills or the program ends.
void console_write(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (console_pending == sizeof console_buffer) flush_console();
        const std::size_t n = std::min(bytes.size(), sizeof console_buffer - console_pending);
        std::memcpy(console_buffer + console_pending, bytes.data(), n);
        console_pending += n;
        bytes.remove_prefix(n);
    }
}

// The host's line end on the console; files keep CR LF.
const std::string_view kConsoleLineEnd = "\n";

namespace posix {
void start(int argc, char** argv)
{
    // A console that went away must not end the run early with a signal:
    // the files still have to be written.
    signal(SIGPIPE, SIG_IGN);
    argument_count = argc;
    arguments = argv;
}
}  // namespace posix

// ---------------------------------------------------------------------------
// The raw file operations beneath the shared file table

namespace host {

Handle open_host_file(std::string_view name, FileKind kind, Access& granted)
{
    const posix::HostName& host = posix::find_host_name(name);
    if (host.state == posix::HostName::State::NoPath) fail(Failure::PathNotFound);
    const bool exists = host.state == posix::HostName::State::Found;
    if (exists && S_ISDIR(host.info.st_mode)) fail(Failure::PathFileAccessError);

    int descriptor = -EACCES;
    const OpenMode* chosen = &kReadOnly;
    if (kind == FileKind::TextOutput) {
        // Always a new file: a name that exists, or a link planted there,
        // is refused rather than followed.
        chosen = &kWriteOnly;
        descriptor = sys_open(host.path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0) descriptor = -errno;
    } else if (!exists) {
        if (kind == FileKind::TextInput) fail(Failure::FileNotFound);
        chosen = kind == FileKind::RecordsRead ? &kReadOnly : &kReadWrite;
        descriptor = sys_open(host.path, chosen->flags | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0) descriptor = -errno;
    } else if (kind == FileKind::Binary) {
        for (const OpenMode* attempt : {&kReadWrite, &kWriteOnly, &kReadOnly}) {
            chosen = attempt;
            descriptor = try_open(host, *attempt);
            if (descriptor >= 0) break;
        }
    } else {
        chosen = kind == FileKind::RecordsReadWrite ? &kReadWrite : &kReadOnly;
        descriptor = try_open(host, *chosen);
    }
    if (descriptor < 0) fail(failure_from_errno(-descriptor));
    if (!exists || kind == FileKind::TextOutput) posix::forget_host_names();  // a file was made
    granted = chosen->granted;
    return descriptor;
}

std::uint32_t read_host_file(Handle handle, std::uint32_t offset, std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = sys_pread(handle, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) + done);
        if (n < 0) fail(failure_from_errno(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::uint32_t>(done);
}

void write_host_file(Handle handle, std::uint32_t offset, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = sys_pwrite(handle, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) + done);
        if (n < 0) fail(failure_from_errno(errno));
        if (n == 0) fail(Failure::DiskFull);
        done += static_cast<std::size_t>(n);
    }
}

std::uint32_t host_file_length(Handle handle)
{
    struct stat info;
    if (sys_fstat(handle, &info) != 0) fail(failure_from_errno(errno));
    return info.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(info.st_size);
}

void close_host_file(Handle handle)
{
    // The descriptor is released whatever close says.
    if (sys_close(handle) != 0) fail(failure_from_errno(errno));
}

void abandon_host_file(Handle handle, std::uint32_t keep, std::uint32_t offset, std::span<const std::uint8_t> put_back)
{
    if (!put_back.empty()) (void)!sys_pwrite(handle, put_back.data(), put_back.size(), static_cast<off_t>(offset));
    struct stat info;
    if (keep != kKeepWhole && sys_fstat(handle, &info) == 0 && info.st_size > static_cast<off_t>(keep))
        (void)!sys_ftruncate(handle, static_cast<off_t>(keep));
    sys_close(handle);
}

std::uint32_t report_location(std::uintptr_t caller)
{
    return static_cast<std::uint32_t>(caller - reinterpret_cast<std::uintptr_t>(&__executable_start));
}

bool console_is_interactive() { return sys_isatty(STDIN_FILENO) && sys_isatty(STDOUT_FILENO); }

// Waits for one key with echo off and typed-ahead keys dropped, then puts
// the terminal back as it was.
void wait_for_key()
{
    flush_console();
    termios saved;
    if (sys_tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    sys_tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    char key;
    (void)!sys_read(STDIN_FILENO, &key, 1);
    sys_tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}

void exit_program(std::uint8_t code)
{
    flush_console();
    _exit(code);
}

}  // namespace host

// ---------------------------------------------------------------------------
// The services that differ from DOS

std::string_view command_tail()
{
    TALVIKC_NOTE_CALLER();
    if (!tail_formed) {
        // The arguments joined by one blank each, as a user typed them.
        CommandTailBuilder builder(tail_buffer, sizeof tail_buffer);
        for (int i = 1; i < argument_count; ++i) {
            if (i > 1) builder.push(' ');
            builder.push(arguments[i]);
        }
        if (builder.overflow()) fail(Failure::BadFileName);
        tail = builder.text();
        tail_formed = true;
    }
    return tail;
}

SwitchSearch switch_search() { return SwitchSearch::WordStart; }

bool file_exists(std::string_view name)
{
    TALVIKC_NOTE_CALLER();
    // A pattern, or an empty last component, is a search of the directory;
    // a plain name is one lookup, kept for the run.
    const std::string_view last = posix::last_component(name);
    if (last.empty() || posix::has_wildcard(last)) {
        posix::HostDirectory dir;
        if (!posix::find_host_directory(name, dir)) return false;
        bool found = false;
        posix::for_each_match(dir, stop_at_first, &found);
        return found;
    }
    const posix::HostName& host = posix::find_host_name(name);
    if (host.state != posix::HostName::State::Found) return false;
    const char* entry = std::strrchr(host.path, '/');
    return posix::is_visible_file(entry ? entry + 1 : host.path, host.info);
}

void delete_file(std::string_view name)
{
    TALVIKC_NOTE_CALLER();
    posix::HostDirectory dir;
    if (!posix::find_host_directory(name, dir)) fail(Failure::PathNotFound);
    // Every name the pattern matches, without regard to case, as DOS would
    // see them: TALVIKC.LOG and talvikc.log are one name there.
    int deleted = 0;
    posix::for_each_match(dir, delete_one, &deleted);
    posix::forget_host_names();
    if (deleted == 0) fail(Failure::FileNotFound);
}

ClockReading read_clock()
{
    timespec now{};
    sys_clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    sys_localtime_r(&now.tv_sec, &local);
    return make_clock_reading({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10000000)});
}

void clear_screen()
{
    // Only a terminal understands it; a file or pipe gets nothing.
    static const bool terminal = sys_isatty(STDOUT_FILENO);
    if (terminal) console_write("\x1b[H\x1b[2J");
    console_at_line_start();
}

}  // namespace talvikc::platform
