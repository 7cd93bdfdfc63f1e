// The platform services on a POSIX host: files through file descriptors,
// the console on standard output, the clock from the local time.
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
#include "platform/shared/clock_text.hpp"
#include "platform/shared/command_tail_builder.hpp"
#include "platform/shared/console.hpp"
#include "platform/shared/console_text.hpp"

extern "C" char __executable_start;  // the program's load base, from the linker

namespace talvikc::platform {
namespace {

using posix::failure_from_errno;
using posix::HostName;

// The return address of the platform call in progress: the location that a
// fatal-error report names.
const void* caller = nullptr;
#define NOTE_CALLER() (caller = __builtin_return_address(0))

// ---------------------------------------------------------------------------
// Console

char console_buffer[4096];
std::size_t console_pending = 0;

void flush_console()
{
    std::size_t done = 0;
    while (done < console_pending) {
        const ssize_t n = write(STDOUT_FILENO, console_buffer + done, console_pending - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // nobody reads the console: nothing left to tell
        done += static_cast<std::size_t>(n);
    }
    console_pending = 0;
}

// ---------------------------------------------------------------------------
// Files

constexpr int kFileNumbers = 15;  // as many as a DOS program has handles

struct OpenFile {
    int descriptor = -1;
    FileKind kind = FileKind::Binary;
    bool can_read = false;
    bool can_write = false;
    off_t current = 0;
    std::size_t pending = 0;  // TextOutput bytes held in `buffer`
    char buffer[512];
};

OpenFile files[kFileNumbers + 1];  // indexed by file number; 0 unused

[[noreturn]] void fail(Failure failure);

OpenFile& open_slot(int number)
{
    if (number < 1 || number > kFileNumbers || files[number].descriptor < 0)
        fail(Failure::BadFileNameOrNumber);
    return files[number];
}

// Writes all of bytes at offset, or the failure that stopped it.
bool write_fully(int descriptor, off_t offset, const void* data, std::size_t size, Failure& failure)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = pwrite(descriptor, bytes, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure = failure_from_errno(errno);
            return false;
        }
        if (n == 0) {
            failure = Failure::DiskFull;
            return false;
        }
        bytes += n, size -= static_cast<std::size_t>(n), offset += n;
    }
    return true;
}

bool flush_text(OpenFile& file, Failure& failure)
{
    const std::size_t pending = file.pending;
    file.pending = 0;
    if (!write_fully(file.descriptor, file.current, file.buffer, pending, failure)) return false;
    file.current += static_cast<off_t>(pending);
    return true;
}

// Closes a slot; false with the failure if pending data could not be
// written or the host reported a failed close.
bool close_slot(OpenFile& file, Failure& failure)
{
    bool ok = flush_text(file, failure);
    if (close(file.descriptor) != 0 && ok && errno != EINTR) {
        failure = failure_from_errno(errno);
        ok = false;
    }
    file.descriptor = -1;
    return ok;
}

bool is_read_only(const struct stat& info) { return (info.st_mode & 0222) == 0; }

// One attempt to open an existing file with the access that `flags` asks
// for. Gives the descriptor, or -1 with the failure.
int try_open(const HostName& host, int flags, Failure& failure)
{
    if ((flags & O_ACCMODE) != O_RDONLY && is_read_only(host.info)) {
        failure = Failure::PathFileAccessError;
        return -1;
    }
    const int descriptor = open(host.path, flags | O_CLOEXEC);
    if (descriptor < 0) failure = failure_from_errno(errno);
    return descriptor;
}

struct Access {
    int flags;
    bool can_read, can_write;
};

constexpr Access kReadWrite{O_RDWR, true, true};
constexpr Access kWriteOnly{O_WRONLY, false, true};
constexpr Access kReadOnly{O_RDONLY, true, false};

// ---------------------------------------------------------------------------
// Ending

[[noreturn]] void exit_now(int code)
{
    flush_console();
    _exit(code);
}

// Waits for one key with echo off and typed-ahead keys dropped, then puts
// the terminal back as it was.
void wait_for_key()
{
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    char key;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}

[[noreturn]] void fail(Failure failure)
{
    const auto offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(caller) -
                                                   reinterpret_cast<std::uintptr_t>(&__executable_start));
    const std::array<char, 9> location = format_location(static_cast<std::uint16_t>(offset >> 16),
                                                         static_cast<std::uint16_t>(offset));
    console_fatal_line(failure, {location.data(), location.size()});
    // Keep every line written so far; a second failure here changes nothing.
    for (int number = 1; number <= kFileNumbers; ++number) {
        Failure ignored;
        if (files[number].descriptor >= 0) close_slot(files[number], ignored);
    }
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        console_write(kConsoleLineEnd);
        console_write(kHitAnyKey);
        flush_console();
        wait_for_key();
        console_write(kConsoleLineEnd);
    }
    exit_now(255);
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

struct DeleteState {
    int deleted = 0;
    Failure failure = Failure::FileNotFound;
    bool failed = false;
};

bool delete_one(const char* path, void* context)
{
    auto& state = *static_cast<DeleteState*>(context);
    struct stat info;
    if (stat(path, &info) == 0 && is_read_only(info)) {
        state.failure = Failure::PathFileAccessError;
        state.failed = true;
        return false;
    }
    if (unlink(path) != 0) {
        state.failure = failure_from_errno(errno);
        state.failed = true;
        return false;
    }
    ++state.deleted;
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
// The interface

std::string_view command_tail()
{
    NOTE_CALLER();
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
    NOTE_CALLER();
    posix::HostDirectory dir;
    posix::find_host_directory(name, dir);
    if (dir.state == HostName::State::Refused) fail(dir.failure);
    if (dir.state != HostName::State::Found) return false;
    if (!dir.last.empty() && !posix::has_wildcard(dir.last)) {
        HostName host;
        posix::find_in_directory(dir, host);
        if (host.state == HostName::State::Refused) fail(host.failure);
        return host.state == HostName::State::Found && posix::is_visible_file(dir.last, host.info);
    }
    bool found = false;
    if (const int error = posix::for_each_match(dir, stop_at_first, &found)) {
        if (error != ENOENT && error != ENOTDIR) fail(failure_from_errno(error));
    }
    return found;
}

int free_file_number()
{
    NOTE_CALLER();
    for (int number = 1; number <= kFileNumbers; ++number)
        if (files[number].descriptor < 0) return number;
    fail(Failure::TooManyFiles);
}

void open_file(std::string_view name, int number, FileKind kind)
{
    NOTE_CALLER();
    if (name.empty() || number < 1 || number > kFileNumbers || files[number].descriptor >= 0)
        fail(Failure::BadFileNameOrNumber);
    HostName host;
    posix::find_host_name(name, host);
    if (host.state == HostName::State::Refused) fail(host.failure);
    if (host.state == HostName::State::NoSuchPath) fail(Failure::PathNotFound);
    if (host.state == HostName::State::Found && S_ISDIR(host.info.st_mode))
        fail(Failure::PathFileAccessError);

    OpenFile& file = files[number];
    Failure failure = Failure::PathFileAccessError;
    int descriptor = -1;
    Access access = kReadOnly;
    if (kind == FileKind::TextOutput) {
        // Always a new file: a name that exists, or a link planted there,
        // is refused rather than followed.
        access = kWriteOnly;
        descriptor = open(host.path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0) failure = failure_from_errno(errno);
    } else if (host.state == HostName::State::NoSuchEntry) {
        if (kind == FileKind::TextInput) fail(Failure::FileNotFound);
        access = kind == FileKind::Records400 ? kReadOnly : kReadWrite;
        descriptor = open(host.path, access.flags | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0) failure = failure_from_errno(errno);
    } else if (kind == FileKind::Binary) {
        for (const Access& attempt : {kReadWrite, kWriteOnly, kReadOnly}) {
            access = attempt;
            descriptor = try_open(host, attempt.flags, failure);
            if (descriptor >= 0) break;
        }
    } else {
        access = kind == FileKind::Records145 ? kReadWrite : kReadOnly;
        descriptor = try_open(host, access.flags, failure);
    }
    if (descriptor < 0) fail(failure);
    file.descriptor = descriptor;
    file.kind = kind;
    file.can_read = access.can_read;
    file.can_write = access.can_write;
    file.current = 0;
    file.pending = 0;
}

namespace {

// Reads at offset until bytes is full or the file ends; gives how many came.
std::size_t read_up_to(const OpenFile& file, off_t offset, std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pread(file.descriptor, bytes.data() + done, bytes.size() - done,
                                offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(failure_from_errno(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void read_at(OpenFile& file, off_t offset, std::span<std::uint8_t> bytes)
{
    if (!file.can_read || file.kind == FileKind::TextOutput) fail(Failure::PathFileAccessError);
    const std::size_t done = read_up_to(file, offset, bytes);
    std::memset(bytes.data() + done, 0, bytes.size() - done);  // past the end: zeros
    file.current = offset + static_cast<off_t>(bytes.size());
}

void write_at(OpenFile& file, off_t offset, std::span<const std::uint8_t> bytes)
{
    if (!file.can_write || file.kind == FileKind::TextOutput) fail(Failure::PathFileAccessError);
    Failure failure;
    if (!write_fully(file.descriptor, offset, bytes.data(), bytes.size(), failure)) fail(failure);
    file.current = offset + static_cast<off_t>(bytes.size());
}

off_t record_offset(const OpenFile& file, std::int32_t position)
{
    if (position < 1) fail(Failure::BadRecordNumber);
    return static_cast<off_t>(position - 1) * record_length(file.kind);
}

}  // namespace

void read_record(int number, std::int32_t position, std::span<std::uint8_t> bytes)
{
    NOTE_CALLER();
    OpenFile& file = open_slot(number);
    read_at(file, record_offset(file, position), bytes);
}

void write_record(int number, std::int32_t position, std::span<const std::uint8_t> bytes)
{
    NOTE_CALLER();
    OpenFile& file = open_slot(number);
    write_at(file, record_offset(file, position), bytes);
}

void read_next(int number, std::span<std::uint8_t> bytes)
{
    NOTE_CALLER();
    OpenFile& file = open_slot(number);
    read_at(file, file.current, bytes);
}

void write_next(int number, std::span<const std::uint8_t> bytes)
{
    NOTE_CALLER();
    OpenFile& file = open_slot(number);
    write_at(file, file.current, bytes);
}

void read_chars(int number, std::span<std::uint8_t> bytes)
{
    NOTE_CALLER();
    OpenFile& file = open_slot(number);
    if (file.kind != FileKind::TextInput) fail(Failure::BadFileNameOrNumber);
    if (read_up_to(file, file.current, bytes) < bytes.size()) fail(Failure::InputPastEndOfFile);
    file.current += static_cast<off_t>(bytes.size());
}

std::int32_t file_length(int number)
{
    NOTE_CALLER();
    OpenFile& file = open_slot(number);
    struct stat info;
    if (fstat(file.descriptor, &info) != 0) fail(failure_from_errno(errno));
    const off_t length = info.st_size + static_cast<off_t>(file.pending);
    return length > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(length);
}

void write_text(int number, std::string_view text, LineEnd line_end)
{
    NOTE_CALLER();
    OpenFile& file = open_slot(number);
    if (file.kind != FileKind::TextOutput) fail(Failure::BadFileNameOrNumber);
    const std::string_view end = line_end == LineEnd::Yes ? "\r\n" : "";
    Failure failure;
    for (std::string_view part : {text, end}) {
        while (!part.empty()) {
            if (file.pending == sizeof file.buffer && !flush_text(file, failure)) fail(failure);
            const std::size_t n = std::min(part.size(), sizeof file.buffer - file.pending);
            std::memcpy(file.buffer + file.pending, part.data(), n);
            file.pending += n;
            part.remove_prefix(n);
        }
    }
    // A whole line goes to the file at once: whatever ends the run later,
    // every line written so far is there.
    if (line_end == LineEnd::Yes && !flush_text(file, failure)) fail(failure);
}

void delete_file(std::string_view name)
{
    NOTE_CALLER();
    posix::HostDirectory dir;
    posix::find_host_directory(name, dir);
    if (dir.state == HostName::State::Refused) fail(dir.failure);
    if (dir.state != HostName::State::Found) fail(Failure::PathNotFound);
    // Every name the pattern matches, without regard to case, as DOS would
    // see them: TALVIKC.LOG and talvikc.log are one name there.
    DeleteState state;
    if (const int error = posix::for_each_match(dir, delete_one, &state)) fail(failure_from_errno(error));
    if (state.failed || state.deleted == 0) fail(state.failure);
}

void close_file(int number)
{
    NOTE_CALLER();
    if (number < 1 || number > kFileNumbers || files[number].descriptor < 0) return;
    Failure failure;
    if (!close_slot(files[number], failure)) fail(failure);
}

ClockReading read_clock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return make_clock_reading({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10000000)});
}

void clear_screen()
{
    // Only a terminal understands it; a file or pipe gets nothing.
    static const bool terminal = isatty(STDOUT_FILENO);
    if (terminal) console_write("\x1b[H\x1b[2J");
    console_at_line_start();
}

void end_program()
{
    NOTE_CALLER();
    for (int number = 1; number <= kFileNumbers; ++number) {
        Failure failure;
        if (files[number].descriptor >= 0 && !close_slot(files[number], failure)) fail(failure);
    }
    exit_now(0);
}

void fatal_error(Failure failure)
{
    NOTE_CALLER();
    fail(failure);
}

}  // namespace talvikc::platform
