// The fault sweep of the native program. For each scenario (logon and
// logoff, each with and without /DEBUG, each with the names on disk as
// typed, in lower case and in mixed case) a clean run counts the system calls that go
// through the table; then, for every call n and every fault that kind of
// call can give, the program runs in a forked child with that one fault at
// call n: an errno, a short transfer (alone, or followed by ENOSPC or EIO,
// or by ENOSPC and a cut of the file that fails), a read that gives no
// bytes inside the file, a directory read that ends with EIO, or a death
// on the spot (an _exit
// with no clean-up, standing for a kill or a power cut).
//
// After every run: exit 0 or 255 with a well-formed failure report, or the
// death; USERS and PCBOARD.SYS unchanged; no file made or removed but the
// log; LASTCALL.FD and TALVIKC.EXE each either as they were or as the clean
// run leaves them; the hand-off record cleared only if LASTCALL.FD holds
// the caller; the log ends on a whole line and is a prefix of the clean
// run's; a fault the program must ride out (EINTR, a short transfer) leaves
// exactly what the clean run leaves; and a clean logoff run afterwards
// finishes the transfer. The clock is pinned, so that every run writes the
// same bytes. PART/PARTS takes every PARTS-th scenario from the PART-th
// on, so that ctest runs the parts side by side.
//   talvikc_native_sweep [SCRATCH_DIR [PART/PARTS]]
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <type_traits>
#include <vector>

#include "driver/driver.hpp"
#include "support/failure_report.hpp"
#include "support/fixtures.hpp"
#include "support/nothing_lost.hpp"
#include "platform/posix/posix_start.hpp"
#include "platform/posix/system_calls.hpp"

namespace {

namespace fs = std::filesystem;
using talvikc::e2e::Bytes;
using talvikc::platform::posix::kLibraryCalls;
using talvikc::platform::posix::SystemCalls;
using talvikc::platform::posix::system_calls;

// ---------------------------------------------------------------------------
// Calls and faults

// The calls by their place in the table of system calls, one for each
// entry of its list: a call added there is faulted here too.
enum class Call : int {
#define TALVIKC_SWEEP_CALL(name, ...) name,
    TALVIKC_POSIX_SYSTEM_CALLS(TALVIKC_SWEEP_CALL)
#undef TALVIKC_SWEEP_CALL
};
static_assert(static_cast<std::size_t>(Call::tcsetattr) + 1 == talvikc::platform::posix::kSystemCallCount);

// Every fault the sweep plants, once, in the order of the report's
// columns: its name there, and what it does to the call it meets.
enum class Effect { Fail, Short, Zero, Lost, Death };
struct FaultKind {
    const char* name;
    Effect effect;
    int error;  // Fail: the errno; Short: the errno of the call after it, 0 for none
    bool truncation_fails = false;  // and every ftruncate after it fails with EIO
};
constexpr FaultKind kFaults[] = {
    {"EIO", Effect::Fail, EIO},          {"ENOSPC", Effect::Fail, ENOSPC},          {"EACCES", Effect::Fail, EACCES},
    {"EAGAIN", Effect::Fail, EAGAIN},    {"EMFILE", Effect::Fail, EMFILE},          {"EINTR", Effect::Fail, EINTR},
    {"short", Effect::Short, 0},         {"short+ENOSPC", Effect::Short, ENOSPC},   {"short+EIO", Effect::Short, EIO},
    {"dir end+EIO", Effect::Fail, EIO},  {"EINVAL", Effect::Fail, EINVAL},     {"EOVERFLOW", Effect::Fail, EOVERFLOW},
    {"EBUSY", Effect::Fail, EBUSY},      {"ETXTBSY", Effect::Fail, ETXTBSY},    {"ENFILE", Effect::Fail, ENFILE},
    // A read that gives no bytes inside the file, as an end of the file;
    // a write that takes none and gives no error.
    {"zero", Effect::Zero, 0},
    // A write that puts half of its bytes on the disk before it finds the
    // disk full, and then the undo's cut of the file fails too.
    {"half,no cut", Effect::Short, ENOSPC, true},
    // A write of LASTCALL.FD that the host reports done and never makes,
    // as a full disk under an emulator does: the read-back must see it.
    {"lost", Effect::Lost, 0},
    {"death", Effect::Death, 0},
};
constexpr int kFaultKinds = std::size(kFaults);
using Fault = const FaultKind*;

constexpr Fault fault_named(std::string_view name)
{
    for (const FaultKind& f : kFaults)
        if (name == f.name) return &f;
    throw "no such fault";  // a misspelt name ends the sweep at once
}

// The faults each kind of call can give.
std::vector<Fault> faults_of(Call call)
{
    std::vector<Fault> out;
    const auto add = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) out.push_back(fault_named(name));
    };
    switch (call) {
    case Call::open: add({"EIO", "ENOSPC", "EACCES", "EAGAIN", "EBUSY", "ETXTBSY", "EMFILE", "ENFILE", "EINTR"}); break;
    case Call::pread: add({"EIO", "EAGAIN", "EINTR", "short", "short+EIO", "zero"}); break;
    case Call::read: add({"EIO", "EAGAIN", "EINTR", "short", "short+EIO"}); break;
    case Call::pwrite: add({"EIO", "ENOSPC", "EAGAIN", "EINTR", "short", "short+ENOSPC", "short+EIO",
                            "half,no cut", "zero", "lost"}); break;
    case Call::write: add({"EIO", "ENOSPC", "EAGAIN", "EINTR", "short", "short+ENOSPC", "short+EIO"}); break;
    case Call::close: add({"EIO", "ENOSPC", "EINTR"}); break;
    case Call::fstat:
    case Call::stat:
    case Call::lstat: add({"EIO", "EACCES", "EINTR"}); break;
    // Asked for notes alone: a failure leaves the note without its directory.
    case Call::getcwd: add({"EACCES", "EIO"}); break;
    case Call::opendir: add({"EIO", "EACCES", "EMFILE", "EINTR"}); break;
    case Call::readdir: add({"EINTR", "dir end+EIO"}); break;
    case Call::closedir: add({"EIO"}); break;
    case Call::unlink: add({"EIO", "EACCES", "EINTR"}); break;
    case Call::ftruncate: add({"EIO", "EINTR"}); break;
    case Call::fdatasync: add({"EIO", "ENOSPC", "EINTR"}); break;
    // A clock that cannot be read, or a time that the C library cannot
    // turn into local time: no made-up time may go into any file.
    case Call::clock_gettime: add({"EINVAL"}); break;
    case Call::localtime_r: add({"EOVERFLOW"}); break;
    // The look at the standard descriptors, before any file is opened.
    case Call::poll: add({"EINTR", "EINVAL"}); break;
    // The terminal's calls fail without consequence: only a death.
    case Call::isatty:
    case Call::tcgetattr:
    case Call::tcsetattr: break;
    // A call new to the table: an error, and the death below.
    default: add({"EIO"}); break;
    }
    add({"death"});  // every call
    return out;
}

// Faults that a sound program rides out: its files end as after a clean run.
bool ridden_out(Fault fault)
{
    return (fault->effect == Effect::Fail && fault->error == EINTR) ||
           (fault->effect == Effect::Short && fault->error == 0);
}

const Fault kNoFault = fault_named("EIO");  // the plan of a clean run, which never meets it

constexpr int kDeathCode = 99;

// What the child and the parent share: the plan, and the calls made.
struct Shared {
    int fault_at;  // 0: a clean run
    Fault fault;
    int count;
    int follow_errno;  // the next call fails with it (a short transfer's sequel)
    bool truncation_fails;  // every ftruncate from here on fails
    bool written[1024];           // by descriptor: written since it was opened
    bool failed_close_of_written;  // the planted fault failed such a close
    bool lost_a_lastcall_write;    // the planted fault dropped a write of LASTCALL.FD
    Call trace[4096];
    char file_of[4096];  // by call, of a write or a commit: 'L' LASTCALL.FD, 'X' TALVIKC.EXE, 0 another
};
Shared* shared = nullptr;

enum class Action { Run, Fail, Short, Zero, Lost };

// Counts the call and gives what the plan makes of it; for Fail, errno is set.
Action step(Call call)
{
    if (shared->count < static_cast<int>(std::size(shared->trace))) shared->trace[shared->count] = call;
    ++shared->count;
    if (shared->follow_errno != 0) {
        errno = shared->follow_errno;
        shared->follow_errno = 0;
        return Action::Fail;
    }
    if (shared->count != shared->fault_at) return Action::Run;
    switch (shared->fault->effect) {
    case Effect::Death: _exit(kDeathCode);
    case Effect::Short:
        shared->follow_errno = shared->fault->error;
        shared->truncation_fails = shared->fault->truncation_fails;
        return Action::Short;
    case Effect::Zero: return Action::Zero;
    case Effect::Lost: return Action::Lost;
    case Effect::Fail: break;
    }
    errno = shared->fault->error;
    return Action::Fail;
}

// A short transfer moves half of what was asked, and at least one byte.
std::size_t shortened(Action action, std::size_t size) { return action == Action::Short && size > 1 ? size / 2 : size; }

// Which of the two files that a logoff run writes lies behind `fd`, for the
// order of its writes and commits: 'L', 'X', or 0 for another.
char file_behind(int fd)
{
    char link[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    if (n <= 0) return 0;
    std::string name(link, static_cast<std::size_t>(n));
    name = name.substr(name.rfind('/') + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "LASTCALL.FD" ? 'L' : name == "TALVIKC.EXE" ? 'X' : 0;
}

void note_file_of_call(int fd)
{
    if (shared->count <= static_cast<int>(std::size(shared->file_of)))
        shared->file_of[shared->count - 1] = file_behind(fd);
}

// The table's entries for the child: each counts, then fails or passes on.
void mark_written(int fd)
{
    if (fd > 2 && fd < static_cast<int>(std::size(shared->written))) shared->written[fd] = true;
}

int faulty_open(const char* path, int flags, mode_t mode)
{
    if (step(Call::open) == Action::Fail) return -1;
    const int fd = kLibraryCalls.open(path, flags, mode);
    if (fd >= 0 && fd < static_cast<int>(std::size(shared->written))) shared->written[fd] = false;
    return fd;
}
ssize_t faulty_pread(int fd, void* buffer, std::size_t size, off_t offset)
{
    const Action a = step(Call::pread);
    if (a == Action::Zero) return 0;
    return a == Action::Fail ? -1 : kLibraryCalls.pread(fd, buffer, shortened(a, size), offset);
}
int faulty_ftruncate(int fd, off_t length)
{
    if (step(Call::ftruncate) == Action::Fail) return -1;
    if (shared->truncation_fails) {
        errno = EIO;
        return -1;
    }
    return kLibraryCalls.ftruncate(fd, length);
}
ssize_t faulty_pwrite(int fd, const void* buffer, std::size_t size, off_t offset)
{
    const Action a = step(Call::pwrite);
    note_file_of_call(fd);
    mark_written(fd);
    if (a == Action::Zero) return 0;
    if (a == Action::Lost && shared->file_of[shared->count - 1] == 'L') {
        shared->lost_a_lastcall_write = true;
        return static_cast<ssize_t>(size);
    }
    return a == Action::Fail ? -1 : kLibraryCalls.pwrite(fd, buffer, shortened(a, size), offset);
}
ssize_t faulty_read(int fd, void* buffer, std::size_t size)
{
    const Action a = step(Call::read);
    return a == Action::Fail ? -1 : kLibraryCalls.read(fd, buffer, shortened(a, size));
}
ssize_t faulty_write(int fd, const void* buffer, std::size_t size)
{
    const Action a = step(Call::write);
    mark_written(fd);
    return a == Action::Fail ? -1 : kLibraryCalls.write(fd, buffer, shortened(a, size));
}
int faulty_close(int fd)
{
    // The descriptor is gone whatever close says, as on Linux.
    const Action a = step(Call::close);
    const int saved = errno;
    const int result = kLibraryCalls.close(fd);
    if (a != Action::Fail) return result;
    if (saved != EINTR && fd > 2 && fd < static_cast<int>(std::size(shared->written)) && shared->written[fd])
        shared->failed_close_of_written = true;
    errno = saved;
    return -1;
}
int faulty_fdatasync(int fd)
{
    const Action a = step(Call::fdatasync);
    note_file_of_call(fd);
    return a == Action::Fail ? -1 : kLibraryCalls.fdatasync(fd);
}
int faulty_closedir(DIR* stream)
{
    const Action a = step(Call::closedir);
    const int saved = errno;
    const int result = kLibraryCalls.closedir(stream);
    if (a != Action::Fail) return result;
    errno = saved;
    return -1;
}
// The pinned clock: 23 December 2026, 20:30:15.00, read without a time zone.
int pinned_clock(clockid_t, timespec* now)
{
    if (step(Call::clock_gettime) == Action::Fail) return -1;
    now->tv_sec = 1798057815;
    now->tv_nsec = 0;
    return 0;
}
tm* pinned_local_time(const time_t* seconds, tm* out)
{
    if (step(Call::localtime_r) == Action::Fail) return nullptr;
    return gmtime_r(seconds, out);
}
// Every other call: counted, then failed or passed on as the plan says.
template <typename Result>
Result failed_result()
{
    if constexpr (std::is_pointer_v<Result>) return nullptr;
    else return static_cast<Result>(-1);
}
template <Call C, auto Member, typename Signature>
struct Faulty;
template <Call C, auto Member, typename Result, typename... Arguments>
struct Faulty<C, Member, Result(Arguments...)> {
    static Result call(Arguments... arguments)
    {
        if (step(C) == Action::Fail) return failed_result<Result>();
        return (kLibraryCalls.*Member)(arguments...);
    }
};

// The table for the child: every call through its Faulty entry, and the
// calls with more to them than failing (short transfers, a descriptor gone
// whatever close says, the pinned clock) through their own.
SystemCalls faulty_calls()
{
    SystemCalls calls{};
#define TALVIKC_SWEEP_FAULTY(name, result, ...) \
    calls.name = &Faulty<Call::name, &SystemCalls::name, result(__VA_ARGS__)>::call;
    TALVIKC_POSIX_SYSTEM_CALLS(TALVIKC_SWEEP_FAULTY)
#undef TALVIKC_SWEEP_FAULTY
    calls.open = faulty_open;
    calls.pread = faulty_pread;
    calls.ftruncate = faulty_ftruncate;
    calls.pwrite = faulty_pwrite;
    calls.read = faulty_read;
    calls.write = faulty_write;
    calls.close = faulty_close;
    calls.closedir = faulty_closedir;
    calls.fdatasync = faulty_fdatasync;
    calls.clock_gettime = pinned_clock;
    calls.localtime_r = pinned_local_time;
    return calls;
}

// ---------------------------------------------------------------------------
// Directories and runs

using Files = std::map<std::string, Bytes>;

Bytes read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Files files_in(const fs::path& dir)
{
    Files files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = read_file(entry.path());
    return files;
}

void lay_out(const fs::path& dir, const Files& files)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [name, bytes] : files) std::ofstream(dir / name, std::ios::binary) << bytes;
}

struct RunResult {
    int exit_code = -1;  // kDeathCode for a death; -1: ended by a signal
    std::string console;
    std::string errors;  // standard error
    Files files;
    bool failed_close_of_written = false;
    bool lost_a_lastcall_write = false;
};

// Runs the program once in `dir` with the tail's words, in a child whose
// system calls go through the faulty table.
RunResult run(const fs::path& dir, const std::vector<std::string>& words, int fault_at, Fault fault)
{
    shared->fault_at = fault_at;
    shared->fault = fault;
    shared->count = 0;
    shared->follow_errno = 0;
    shared->truncation_fails = false;
    std::fill(std::begin(shared->written), std::end(shared->written), false);
    shared->failed_close_of_written = false;
    shared->lost_a_lastcall_write = false;
    const fs::path console = dir.parent_path() / "console.txt";
    const fs::path errors = dir.parent_path() / "errors.txt";
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(in, 0), dup2(out, 1), dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>("talvikc")};
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        system_calls = faulty_calls();
        talvikc::platform::posix::start(static_cast<int>(argv.size()) - 1, argv.data());
        talvikc::run_program();
    }
    int status = 0;
    waitpid(child, &status, 0);
    RunResult result;
    result.failed_close_of_written = shared->failed_close_of_written;
    result.lost_a_lastcall_write = shared->lost_a_lastcall_write;
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    result.console = read_file(console);
    result.errors = read_file(errors);
    result.files = files_in(dir);
    return result;
}

// ---------------------------------------------------------------------------
// Scenarios and checks

// How the names are spelled on disk: as typed (upper case), in lower case,
// or in a mixed case that only a scan of the directory finds.
enum class Spelling { AsTyped, LowerCase, MixedCase };
constexpr const char* kSpellingNames[] = {"", ", lower case", ", mixed case"};

struct Scenario {
    std::string name;
    std::vector<std::string> words;
    Spelling spelling;
    Files files;  // before the run
};

std::string on_disk(const std::string& name, Spelling spelling)
{
    std::string out = name;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool lower = spelling == Spelling::LowerCase || (spelling == Spelling::MixedCase && i > 0);
        if (lower) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    }
    return out;
}

std::vector<Scenario> scenarios()
{
    using namespace talvikc::e2e;
    std::vector<Scenario> out;
    for (const bool logon : {true, false})
        for (const bool debug : {false, true})
            for (const Spelling lower : {Spelling::AsTyped, Spelling::LowerCase, Spelling::MixedCase}) {
                Scenario s;
                s.name = std::string(logon ? "logon" : "logoff") + (debug ? " /DEBUG" : "") +
                         kSpellingNames[static_cast<int>(lower)];
                s.words = {"USERS", "LASTCALL.FD"};
                if (logon) s.words.push_back("/IN");
                if (debug) s.words.push_back("/DEBUG");
                s.spelling = lower;
                s.files[on_disk("USERS", lower)] = user_record({"JOHN SMITH", "DALLAS, TX", 7, 12});
                s.files[on_disk("PCBOARD.SYS", lower)] = node_file(1, 1215);
                s.files[on_disk("LASTCALL.FD", lower)] = lastcall_file(224);
                s.files[on_disk("TALVIKC.EXE", lower)] = logon ? standard_exe() : exe_holding(1, 1215);
                if (debug) s.files[on_disk("TALVIKC.LOG", lower)] = "an old log\r\n";
                out.push_back(s);
            }
    return out;
}

Bytes file(const Files& files, const std::string& name, Spelling spelling)
{
    const auto found = files.find(on_disk(name, spelling));
    return found == files.end() ? Bytes{} : found->second;
}

bool is_log(const std::string& name)
{
    return name.size() == 11 && std::equal(name.begin(), name.end(), "TALVIKC.LOG", [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

// The log under any spelling: the program makes it as TALVIKC.LOG.
Bytes log_in(const Files& files)
{
    for (const auto& [name, bytes] : files)
        if (is_log(name)) return bytes;
    return {};
}



// The files under their DOS names, whatever their spelling on disk.
talvikc::e2e::Files by_dos_name(const Files& files)
{
    talvikc::e2e::Files out;
    for (const auto& [name, bytes] : files) {
        std::string dos = name;
        for (char& c : dos) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out[dos] = bytes;
    }
    return out;
}

// What a scenario's clean runs leave.
struct Reference {
    RunResult clean;          // the scenario's run
    Bytes transferred_lastcall;  // LASTCALL.FD once the caller is in it
    std::vector<Call> calls;
};

// The clean run's calls as the commit-order check reads them.
std::vector<talvikc::e2e::TracedCall> traced_calls(const Shared& run)
{
    using talvikc::e2e::TracedCall;
    std::vector<TracedCall> calls;
    for (int i = 0; i < std::min<int>(run.count, std::size(run.trace)); ++i)
        calls.push_back({run.trace[i] == Call::pwrite      ? TracedCall::Kind::Write
                         : run.trace[i] == Call::fdatasync ? TracedCall::Kind::Commit
                                                           : TracedCall::Kind::Other,
                         run.file_of[i] == 'L'   ? TracedCall::File::LastCall
                         : run.file_of[i] == 'X' ? TracedCall::File::Executable
                                                 : TracedCall::File::Other});
    return calls;
}

// Every check of one faulty run; gives the first broken rule, or "".
std::string check(const Scenario& s, const Reference& ref, const RunResult& r, Fault fault, Call call,
                  const fs::path& dir)
{
    const Spelling lower = s.spelling;
    if (r.exit_code == 255 && !talvikc::e2e::reported_failure(r.console))
        return "exit 255 without a well-formed report";
    if (r.exit_code != 0 && r.exit_code != 255 && r.exit_code != kDeathCode)
        return "ended with " + std::to_string(r.exit_code);
    if (r.failed_close_of_written && r.exit_code != 255) return "a failed close of a written file was taken as success";
    // Standard error: nothing, or after a failure one line that names a file
    // and, where the fault was an OS error, gives that error's words.
    if (r.exit_code != 255 && !r.errors.empty()) return "standard error after a run that did not fail: " + r.errors;
    if (r.exit_code == 255 && r.errors.empty() && fault->effect == Effect::Fail && fault->error != 0)
        return "a failure from an OS error has no line on standard error";
    if (r.exit_code == 255 && !r.errors.empty()) {
        if (r.errors.rfind("talvikc: ", 0) != 0 || r.errors.find('\n') != r.errors.size() - 1)
            return "standard error is not one line naming a file: " + r.errors;
        const std::string reason = std::string(": ") + std::strerror(fault->error) + "\n";
        if (fault->effect == Effect::Fail && fault->error != 0 && !r.errors.ends_with(reason))
            return "standard error does not give the OS error's words: " + r.errors;
    }
    // A write of the caller that never reached LASTCALL.FD reads back as
    // the bytes it held before: the write was lost, not the disk full.
    if (r.lost_a_lastcall_write &&
        (r.exit_code != 255 || r.console.find("\nPath/File access error in module") == std::string::npos))
        return "a lost write of LASTCALL.FD was not reported as a Path/File access error";
    // A write that takes no byte and gives no error found the disk full.
    if (call == Call::pwrite && fault->effect == Effect::Zero &&
        (r.exit_code != 255 || r.console.find("\nDisk full in module") == std::string::npos ||
         !r.errors.ends_with(std::string(": ") + std::strerror(ENOSPC) + "\n")))
        return "a write that took nothing was not a full disk: " + r.errors;
    // A file that another program holds ends the run at the open that met
    // it: no open with less access gets past it.
    if (call == Call::open && fault->effect == Effect::Fail &&
        (fault->error == EAGAIN || fault->error == EBUSY || fault->error == ETXTBSY) &&
        (r.exit_code != 255 || r.console.find("\nPermission denied in module") == std::string::npos))
        return "a file held by another program did not end the run as Permission denied";
    // A commit that fails is a write that failed: the run ends with its
    // report and the caller still waits, although the file at rest may
    // show the record (a power cut would take it back).
    if (call == Call::fdatasync && fault->effect == Effect::Fail && fault->error != EINTR) {
        if (r.exit_code != 255) return "a failed fdatasync was taken as success";
        if (talvikc::e2e::record_in(file(r.files, "TALVIKC.EXE", lower)) !=
            talvikc::e2e::record_in(file(s.files, "TALVIKC.EXE", lower)))
            return "the record changed after a failed fdatasync";
    }
    if (ridden_out(fault)) {
        if (r.exit_code != 0) return "a fault to ride out ended the run";
        if (r.files != ref.clean.files || r.console != ref.clean.console)
            return "a fault to ride out changed the result";
    }
    talvikc::e2e::RunFiles files{by_dos_name(s.files), by_dos_name(r.files), by_dos_name(ref.clean.files)};
    files.cut_failed = fault->truncation_fails;
    if (const std::string lost = talvikc::e2e::what_was_lost(files); !lost.empty()) return lost;
    const bool holds_caller = talvikc::e2e::holds_caller(files);
    const Bytes lastcall = file(r.files, "LASTCALL.FD", lower);
    const Bytes old_exe = file(s.files, "TALVIKC.EXE", lower);
    const Bytes exe = file(r.files, "TALVIKC.EXE", lower);
    // A close that could not write what the host held is a failed write:
    // a caller whose LASTCALL.FD record it was stays waiting.
    const bool was_waiting = talvikc::e2e::record_in(old_exe) != Bytes(4, '\0');
    if (r.failed_close_of_written && was_waiting && !holds_caller &&
        talvikc::e2e::record_in(exe) != talvikc::e2e::record_in(old_exe))
        return "the caller no longer waits after a failed close of a written file";

    // A clean logoff run in what is left finishes the transfer.
    const bool waiting = talvikc::e2e::record_in(exe) != Bytes(4, '\0');
    const RunResult after = run(dir, {"USERS", "LASTCALL.FD"}, 0, kNoFault);
    if (after.exit_code != 0) return "the clean logoff run afterwards failed: " + after.console;
    if (talvikc::e2e::record_in(file(after.files, "TALVIKC.EXE", lower)) != Bytes(4, '\0'))
        return "the clean logoff run afterwards left the record";
    const Bytes final_lastcall = file(after.files, "LASTCALL.FD", lower);
    if ((waiting || holds_caller) && final_lastcall != ref.transferred_lastcall)
        return "the caller did not reach LASTCALL.FD";
    if (!waiting && !holds_caller && final_lastcall != lastcall) return "LASTCALL.FD changed with nobody waiting";
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "talvikc-native-sweep";
    int part = 1, parts = 1;
    if (argc > 2 && (std::sscanf(argv[2], "%d/%d", &part, &parts) != 2 || part < 1 || part > parts)) {
        std::printf("usage: talvikc_native_sweep [SCRATCH_DIR [PART/PARTS]]\n");
        return 2;
    }
    fs::remove_all(root);
    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return 2;
    shared = static_cast<Shared*>(memory);

    int passed = 0, failed = 0;
    std::vector<std::string> failures;
    std::printf("the table's system calls:");
    for (const char* name : talvikc::platform::posix::kSystemCallNames) std::printf(" %s", name);
    std::printf("\n%-30s", "scenario (calls)");
    for (const FaultKind& f : kFaults) std::printf(" %12s", f.name);
    std::printf("\n");
    const std::vector<Scenario> all = scenarios();
    for (std::size_t index = part - 1; index < all.size(); index += parts) {
        const Scenario& s = all[index];
        const fs::path dir = root / "run";
        // The clean runs: the scenario, then a logoff run after it.
        lay_out(dir, s.files);
        Reference ref;
        ref.clean = run(dir, s.words, 0, kNoFault);
        ref.calls.assign(shared->trace, shared->trace + std::min<int>(shared->count, std::size(shared->trace)));
        if (const std::string order = talvikc::e2e::commit_order(traced_calls(*shared)); !order.empty()) {
            ++failed;
            failures.push_back(s.name + ", the clean run: " + order);
        }
        const RunResult logoff = run(dir, {"USERS", "LASTCALL.FD"}, 0, kNoFault);
        ref.transferred_lastcall = file(logoff.files, "LASTCALL.FD", s.spelling);
        if (ref.clean.exit_code != 0 || logoff.exit_code != 0) {
            std::printf("%s: the clean run fails: %s\n", s.name.c_str(), ref.clean.console.c_str());
            return 1;
        }
        int points[kFaultKinds] = {}, good[kFaultKinds] = {};
        for (std::size_t n = 1; n <= ref.calls.size(); ++n) {
            for (const Fault fault : faults_of(ref.calls[n - 1])) {
                lay_out(dir, s.files);
                const RunResult r = run(dir, s.words, static_cast<int>(n), fault);
                const std::string broken = check(s, ref, r, fault, ref.calls[n - 1], dir);
                ++points[fault - kFaults];
                if (broken.empty()) {
                    ++good[fault - kFaults];
                    ++passed;
                } else {
                    ++failed;
                    failures.push_back(s.name + ", call " + std::to_string(n) + " (" +
                                       talvikc::platform::posix::kSystemCallNames[static_cast<int>(ref.calls[n - 1])] +
                                       "), " + fault->name + ": " + broken);
                }
            }
        }
        // Every call of the clean run met every fault its kind can give: a
        // sweep whose faults were never planted would pass on nothing.
        std::size_t planned = 0, ran = 0;
        for (const Call call : ref.calls) planned += faults_of(call).size();
        for (const int p : points) ran += static_cast<std::size_t>(p);
        if (ref.calls.empty() || ran != planned) {
            ++failed;
            failures.push_back(s.name + ": " + std::to_string(ran) + " fault points ran of " + std::to_string(planned));
        }
        std::printf("%-30s", (s.name + " (" + std::to_string(ref.calls.size()) + ")").c_str());
        for (int f = 0; f < kFaultKinds; ++f) {
            if (points[f] == 0) std::printf(" %12s", "-");
            else std::printf(" %12s", (std::to_string(good[f]) + "/" + std::to_string(points[f])).c_str());
        }
        std::printf("\n");
    }
    for (std::size_t i = 0; i < failures.size() && i < 40; ++i) std::printf("FAILED: %s\n", failures[i].c_str());
    if (passed == 0) {
        ++failed;
        std::printf("FAILED: no fault point ran\n");
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    if (failed == 0) fs::remove_all(root);
    return failed == 0 ? 0 : 1;
}
