// The platform on a POSIX host: files through file descriptors, the
// console on standard output, the clock from the local time.
//
// Host rules that DOS does not have:
// - a file without any write permission bit is read-only for everyone,
//   root included, as the DOS read-only attribute is;
// - sharing modes do not exist here, so no lock is taken;
// - the console line end is LF, the files' line end stays CR LF.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/platform.hpp"
#include "platform/posix/failure_note.hpp"
#include "platform/posix/host_names.hpp"
#include "platform/posix/posix_start.hpp"
#include "platform/posix/system_calls.hpp"
#include "platform/shared/binary_open.hpp"
#include "platform/shared/held_output.hpp"
#include "platform/shared/host.hpp"
#include "platform/shared/outside_text.hpp"

// The program's load base, which GNU ld and LLVM's lld define for an ELF
// program (Linux and the BSDs); a POSIX host whose linker has no such
// symbol gives report_location another base.
extern "C" char __executable_start;

namespace talvikc::platform {
namespace {

using posix::failure_from_errno;
using namespace posix;  // the sys_ calls

// ---------------------------------------------------------------------------
// Console

std::size_t write_stdout(const char* bytes, std::size_t size)
{
    const ssize_t n = sys_write(STDOUT_FILENO, bytes, size);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

constinit HeldOutput<write_stdout> console;

// ---------------------------------------------------------------------------
// Files

// The descriptor that open_host_file gave as the handle.
int descriptor_of(host::Handle handle) { return static_cast<int>(handle); }

bool is_read_only(const struct stat& info) { return (info.st_mode & 0222) == 0; }

struct OpenMode {
    int flags;
    host::Access granted;
};

constexpr OpenMode kReadWrite{O_RDWR, host::Access::ReadWrite};
constexpr OpenMode kWriteOnly{O_WRONLY, host::Access::Write};
constexpr OpenMode kReadOnly{O_RDONLY, host::Access::Read};

const OpenMode& mode_for(host::Access access)
{
    return access == host::Access::ReadWrite ? kReadWrite : access == host::Access::Write ? kWriteOnly : kReadOnly;
}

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
char tail_room[32767];  // the longest tail whose positions fit 16 bits

// An argument that holds a blank is one path (a shell's quotes made it
// one): it goes into the tail in double quotes, as a Windows command line
// would carry it, so that the tail's rules keep it whole. (An empty one
// stays a blank of the tail.) The quoted copies of the first such
// arguments, by their index.
struct QuotedArgument {
    int index;
    std::string_view text;
};
QuotedArgument quoted_arguments[64];
int quoted_count = 0;
char quoted_room[sizeof tail_room + 2 * std::size(quoted_arguments)];

void quote_arguments_with_blanks()
{
    std::size_t used = 0;
    for (int i = 1; i < argument_count && quoted_count < static_cast<int>(std::size(quoted_arguments)); ++i) {
        const std::string_view argument = arguments[i];
        if (argument.find(' ') == std::string_view::npos) continue;
        if (used + argument.size() + 2 > sizeof quoted_room) break;  // longer than any tail: an overflow anyway
        char* at = quoted_room + used;
        at[0] = '"';
        std::copy(argument.begin(), argument.end(), at + 1);
        at[argument.size() + 1] = '"';
        quoted_arguments[quoted_count++] = {i, {at, argument.size() + 2}};
        used += argument.size() + 2;
    }
}

// A found file's name after the directory search, for the visitor.
struct Search {
    host::MatchVisitor visit;
    void* context;
    const char* skip;  // a path visited already, or nullptr
};

bool visit_entry(const char* entry_path, void* search)
{
    const Search& s = *static_cast<const Search*>(search);
    if (s.skip != nullptr && std::strcmp(entry_path, s.skip) == 0) return true;
    return s.visit(entry_path, s.context);
}

// A run started with standard input, output or error closed would be
// given that descriptor for its first file, and the console text or a note
// would land in that file: a batch file named as LASTCALL.FD, TALVIKC.LOG.
// Each one that is closed is opened on /dev/null first, before any file of
// the run is opened, so that it can take no file's place; one poll tells
// all three.
void guard_standard_descriptors()
{
    pollfd standard[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    if (sys_poll(standard, 3, 0) < 0) posix::fail_on("the standard descriptors", errno);
    for (const pollfd& descriptor : standard) {
        if ((descriptor.revents & POLLNVAL) == 0) continue;
        // The lowest free descriptor is this one: the lower ones are open.
        const int opened = sys_open("/dev/null", O_RDWR);
        if (opened < 0) posix::fail_on("/dev/null", errno, Failure::DeviceUnavailable);
        if (opened != descriptor.fd)
            posix::fail_because("/dev/null", "not opened in the place of a closed standard descriptor",
                                Failure::DeviceUnavailable);
    }
}

}  // namespace

namespace posix {
FoundName find_name(std::string_view name)
{
    const HostName& found = find_host_name(name);
    if (found.state == HostName::State::Refused) return {FoundName::State::Refused, nullptr, false, found.failure};
    if (found.state != HostName::State::Found) return {FoundName::State::Missing, nullptr, false, {}};
    return {FoundName::State::Found, found.path, S_ISDIR(found.info.st_mode), {}};
}

void start(int argc, char** argv)
{
    guard_standard_descriptors();
    // A console that went away must not end the run early with a signal:
    // the files still have to be written.
    signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) must fail the write that crosses it
    // (EFBIG, Disk full), with the caller kept, rather than kill the run
    // without a report.
    signal(SIGXFSZ, SIG_IGN);
    argument_count = argc;
    arguments = argv;
    quote_arguments_with_blanks();
}
}  // namespace posix

// ---------------------------------------------------------------------------
// The raw file operations beneath the shared file table

namespace host {

// Standard output, held in memory until it fills or the program ends.
void write_console(std::string_view bytes) { console.add(bytes); }

// The host's line end on the console; files keep CR LF.
const std::string_view kConsoleLineEnd = "\n";

// Whether standard output is a terminal, asked once: the run clears the
// screen first, and that look serves every later one.
bool stdout_is_terminal()
{
    static const bool terminal = sys_isatty(STDOUT_FILENO);
    return terminal;
}

// The terminal's character set, as the locale names it.
Charset terminal_charset()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return charset_of_locale(value);
    }
    return Charset::Ascii;
}

void write_console_outside(std::string_view bytes, TextOrigin origin)
{
    if (!stdout_is_terminal()) {
        console.add(bytes);
        return;
    }
    if (origin == TextOrigin::Typed) {
        put_escaped(bytes, true, [](std::string_view piece) { console.add(piece); });
        return;
    }
    static const Charset charset = terminal_charset();
    for (const char byte : bytes) {
        char character[3];
        console.add({character, encode_character(kCp437Glyphs[static_cast<std::uint8_t>(byte)], charset, character)});
    }
}

Handle open_host_file(std::string_view name, FileKind kind, Access& granted)
{
    const posix::HostName& found = posix::find_host_name_or_fail(name);
    if (found.state == posix::HostName::State::NoPath) posix::fail_on(name, ENOENT, Failure::PathNotFound);
    const bool exists = found.state == posix::HostName::State::Found;
    if (exists && S_ISDIR(found.info.st_mode)) posix::fail_on(found.path, EISDIR, Failure::PathFileAccessError);

    int descriptor = -EACCES;
    int refused_access = 0;  // what refused a Binary file more access, for a later failure
    const OpenMode* chosen = &kReadOnly;
    if (kind == FileKind::TextOutput) {
        // Always a new file: a name that exists, or a link planted there,
        // is refused rather than followed.
        chosen = &kWriteOnly;
        descriptor = sys_open(found.path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0) descriptor = -errno;
    } else if (!exists) {
        if (kind == FileKind::TextInput) posix::fail_on(found.path, ENOENT, Failure::FileNotFound);
        chosen = kind == FileKind::RecordsRead ? &kReadOnly : &kReadWrite;
        descriptor = sys_open(found.path, chosen->flags | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0) descriptor = -errno;
    } else if (kind == FileKind::Binary) {
        // A file that another program holds (a lock, a running executable)
        // is no refusal of access: it is reported at once.
        const host::Access access = open_with_fall_backs([&](host::Access step) {
            descriptor = try_open(found, mode_for(step));
            if (descriptor >= 0 || failure_from_errno(-descriptor) == Failure::PermissionDenied) return false;
            if (refused_access == 0) refused_access = -descriptor;
            return true;
        });
        chosen = &mode_for(access);
    } else {
        chosen = kind == FileKind::RecordsReadWrite ? &kReadWrite : &kReadOnly;
        descriptor = try_open(found, *chosen);
    }
    if (descriptor < 0) posix::fail_on(found.path, -descriptor);
    posix::remember_handle_path(descriptor, found.path, refused_access);
    if (!exists || kind == FileKind::TextOutput) posix::forget_host_names();  // a file was made
    granted = chosen->granted;
    return static_cast<Handle>(descriptor);
}

void fail_without_access(Handle handle) { posix::fail_without_access_on(descriptor_of(handle)); }

std::uint32_t read_host_file(Handle handle, std::uint32_t offset, std::span<std::uint8_t> bytes)
{
    const int descriptor = descriptor_of(handle);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            sys_pread(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) + done);
        if (n < 0) posix::fail_on_handle(descriptor, errno);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::uint32_t>(done);
}

void write_host_file(Handle handle, std::uint32_t offset, std::span<const std::uint8_t> bytes)
{
    const int descriptor = descriptor_of(handle);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            sys_pwrite(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) + done);
        if (n < 0) posix::fail_on_handle(descriptor, errno);
        if (n == 0) posix::fail_on_handle(descriptor, ENOSPC, Failure::DiskFull);
        done += static_cast<std::size_t>(n);
    }
}

std::uint32_t host_file_length(Handle handle)
{
    const int descriptor = descriptor_of(handle);
    struct stat info;
    if (sys_fstat(descriptor, &info) != 0) posix::fail_on_handle(descriptor, errno);
    return info.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(info.st_size);
}

void sync_host_file(Handle handle)
{
    const int descriptor = descriptor_of(handle);
    if (sys_fdatasync(descriptor) != 0) posix::fail_on_handle(descriptor, errno);
}

void close_host_file(Handle handle)
{
    const int descriptor = descriptor_of(handle);
    // The descriptor is released whatever close says.
    const int result = sys_close(descriptor);
    const int error = errno;
    if (result != 0) posix::fail_on_handle(descriptor, error);  // before the path is forgotten
    posix::forget_handle_path(descriptor);
}

void abandon_host_file(Handle handle, std::uint32_t keep, std::uint32_t offset, std::span<const std::uint8_t> put_back)
{
    const int descriptor = descriptor_of(handle);
    if (!put_back.empty()) (void)!sys_pwrite(descriptor, put_back.data(), put_back.size(), static_cast<off_t>(offset));
    struct stat info;
    if (keep != kKeepWhole && sys_fstat(descriptor, &info) == 0 && info.st_size > static_cast<off_t>(keep))
        (void)!sys_ftruncate(descriptor, static_cast<off_t>(keep));
    sys_close(descriptor);
    posix::forget_handle_path(descriptor);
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
    console.flush();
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

// The report first, then the line on standard error: write_note shows
// what the console holds before it.
void explain_failure() { posix::write_failure_note(); }

void exit_program(std::uint8_t code)
{
    console.flush();
    _exit(code);
}

// Notes go to standard error, after what the console holds, so that on a
// terminal they stand below the text that they explain.
void write_note(TextPieces text)
{
    console.flush();
    char room[PATH_MAX + 256];
    const std::string_view line = note_line(room, posix::kProgramName, text, kConsoleLineEnd, true);
    (void)!sys_write(STDERR_FILENO, line.data(), line.size());
}

std::string_view not_found_reason(std::string_view name)
{
    const posix::HostName& found = posix::find_host_name(name);
    if (found.state == posix::HostName::State::Refused && found.error != 0) return std::strerror(found.error);
    if (found.state != posix::HostName::State::Found) return std::strerror(ENOENT);
    if (S_ISDIR(found.info.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(found.info.st_mode)) return "not a regular file";
    return "a hidden file (its name begins with a dot)";
}

std::string_view executable_template()
{
    // An installed talvikc is PREFIX/bin/talvikc, with the template in
    // PREFIX/share/talvikc, whatever prefix the install was given; a
    // program run from elsewhere (a build tree) names the prefix it was
    // configured with. /proc/self/exe is Linux's: on a POSIX host without
    // it the readlink fails, and the configured prefix is named.
    static constexpr std::string_view kTemplate = "/share/talvikc/TALVIKC.EXE";
    static char path[PATH_MAX + kTemplate.size()];
    const ssize_t n = sys_readlink("/proc/self/exe", path, PATH_MAX);
    std::string_view program(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t name_start = program.rfind('/');
    if (name_start == std::string_view::npos || !program.substr(0, name_start).ends_with("/bin"))
        return TALVIKC_CONFIGURED_TEMPLATE;
    const std::size_t prefix = name_start - 4;
    std::memcpy(path + prefix, kTemplate.data(), kTemplate.size());
    return {path, prefix + kTemplate.size()};
}

std::string_view current_directory()
{
    static char path[PATH_MAX + 1];
    if (sys_getcwd(path, PATH_MAX) == nullptr) return {};
    std::size_t length = std::strlen(path);
    if (length == 0 || path[length - 1] != '/') path[length++] = '/';
    return {path, length};
}

OtherNames other_names(std::string_view name)
{
    const posix::HostName& found = posix::find_host_name(name);
    if (found.state != posix::HostName::State::Found) return {};
    OtherNames names;
    names.links = static_cast<std::uint32_t>(found.info.st_nlink);
    struct stat own;
    names.symbolic_link = sys_lstat(found.path, &own) == 0 && S_ISLNK(own.st_mode);
    return names;
}

bool find_host_files(std::string_view name, MatchVisitor visit, void* context)
{
    // A plain name is one lookup, kept for the run; a pattern, an empty
    // last component, or a visitor that wants every case variant of a
    // plain name (TALVIKC.LOG and talvikc.log are one name to DOS) is a
    // search of the directory.
    const std::string_view last = posix::last_component(name);
    Search search{visit, context, nullptr};
    char first[PATH_MAX];
    if (!last.empty() && !posix::has_wildcard(last)) {
        const posix::HostName& found = posix::find_host_name_or_fail(name);
        if (found.state == posix::HostName::State::NoPath) return false;
        if (found.state == posix::HostName::State::Missing) return true;
        const char* entry = std::strrchr(found.path, '/');
        if (!posix::is_visible_file(entry ? entry + 1 : found.path, found.info)) return true;
        std::strcpy(first, found.path);
        if (!visit(first, context)) return true;
        search.skip = first;
    }
    posix::HostDirectory dir;
    if (!posix::find_host_directory(name, dir)) return false;
    posix::for_each_match(dir, visit_entry, &search);
    return true;
}

void delete_host_file(std::string_view found)
{
    char path[PATH_MAX];
    if (found.size() >= sizeof path) fail(Failure::BadFileName);
    std::memcpy(path, found.data(), found.size());
    path[found.size()] = '\0';
    struct stat info;
    if (sys_stat(path, &info) == 0 && is_read_only(info)) posix::fail_on(path, EACCES, Failure::PathFileAccessError);
    const int result = sys_unlink(path);
    const int error = errno;
    posix::forget_host_names();  // whatever was resolved may be gone now
    if (result != 0) posix::fail_on(path, error);
}

void clear_host_screen()
{
    // Only a terminal understands it; a file or pipe gets nothing.
    if (stdout_is_terminal()) write_console("\x1b[H\x1b[2J");
}

int command_line_pieces() { return argument_count > 1 ? argument_count - 1 : 0; }

std::string_view command_line_piece(int index)
{
    for (int i = 0; i < quoted_count; ++i)
        if (quoted_arguments[i].index == index + 1) return quoted_arguments[i].text;
    return arguments[index + 1];
}

std::span<char> command_tail_room() { return tail_room; }

// Unix paths are full of '/': a switch must begin a word.
SwitchSearch switch_rule() { return SwitchSearch::WordStart; }

ClockFields read_clock_fields()
{
    // A clock that cannot be read ends the run: a made-up time must not go
    // into LASTCALL.FD or the log.
    timespec now{};
    if (sys_clock_gettime(CLOCK_REALTIME, &now) != 0) posix::fail_on("the clock", errno, Failure::DeviceUnavailable);
    tm local{};
    if (sys_localtime_r(&now.tv_sec, &local) == nullptr)
        posix::fail_on("the local time", errno != 0 ? errno : EOVERFLOW, Failure::DeviceUnavailable);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,         local.tm_sec,     static_cast<int>(now.tv_nsec / 10000000)};
}

}  // namespace host
}  // namespace talvikc::platform
