// The memory platform: see memory_platform.hpp.
#include "fake/memory_platform.hpp"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "driver/driver.hpp"
#include "platform/shared/host.hpp"
#include "support/failure_report.hpp"

namespace talvikc::fake {
namespace {

// Runs a program against one World struct in memory shared between parent and child. run_in_memory
// fills the World from its input and forks. In the child, the host operations read and change that
// World through the `world` pointer, and the ones that can be made to fail call operation() first,
// so that they are numbered before they take effect. The child ends through _exit with its outcome
// stored in the World, and the parent, having waited, copies it into a RunResult. power_cut_states
// then works on that result alone.
constexpr int kMaxFiles = 12;
constexpr std::size_t kFileCapacity = 64 * 1024;
constexpr int kMaxHandles = 32;

// Fixed arrays, not std::string: heap memory the child allocates after the fork would not be
// visible to the parent. A slot's index is the file's identity in the handle table and in the
// write log.
struct SharedFile {
    char name[128];
    std::uint32_t size;
    // False for a slot never filled or whose file was deleted; a new file may take it.
    bool used;
    bool read_only;
    std::uint32_t links;
    std::uint8_t bytes[kFileCapacity];
    std::uint32_t disk_size;  // the file as the disk holds it
    std::uint8_t disk_bytes[kFileCapacity];
};

// The handle number given to the program is the index of this entry in World::handles, and `file`
// is an index into World::files.
struct SharedHandle {
    int file;
    bool open;
    platform::host::Access access;
};

// Everything the child reads and writes, in memory that the parent sees.
struct World {
    // Given.
    char tail[4096];
    platform::SwitchSearch switch_search;
    platform::host::ClockFields clock;
    platform::host::ClockFields clock_readings[64];
    int clock_reading_count;
    int clock_readings_taken;
    std::uint8_t gap_fill;
    int power_cut_after;
    int fail_at;
    bool cut_fails;
    platform::Failure failure_to_give;
    SharedFile files[kMaxFiles];
    char writes_vanish_from[128];
    struct {
        char file[128];
        std::uint32_t offset, size;
        std::uint8_t bytes[256];
        // Set when the rival's write lands, so that later syncs of the same file do not repeat it.
        bool landed;
    } rival;
    // Done.
    SharedHandle handles[kMaxHandles];
    char console[32 * 1024];
    std::uint32_t console_size;
    int beeps;
    int screen_clears;
    char notes[4096];
    std::uint32_t notes_size;
    Operation operations[4096];
    // Goes on counting when `operations` is full, because fail_at and power_cut_after are compared
    // with it.
    int operation_count;
    struct {
        int file;
        std::uint32_t offset, size;
    } writes[1024];
    int write_count;
    RunResult::End end;
    int exit_code;
    char violation[512];
};

World* world = nullptr;  // in the child: the shared world

// Ends the child on the spot instead of throwing, so that no handler in the program can swallow
// the violation. `format` must take two strings, the call and the name; a text too long for the
// buffer is cut.
[[noreturn]] void violation(const char* format, const char* call, const char* name)
{
    std::snprintf(world->violation, sizeof world->violation, format, call, name);
    world->end = RunResult::End::Violation;
    // The nonzero status is not taken for a crash, because `end` was set to Violation before it.
    _exit(3);
}

// `a` must end in a zero, `b` need not. Case is ignored, so "Users.dat" matches "USERS.DAT". The
// casts matter: std::tolower is undefined for a negative char.
bool same_name(const char* a, std::string_view b)
{
    if (std::strlen(a) != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Gives the slot index, or -1 when no file in use has the name.
int find_file(std::string_view name)
{
    for (int i = 0; i < kMaxFiles; ++i)
        if (world->files[i].used && same_name(world->files[i].name, name)) return i;
    return -1;
}

// Counts an operation, and makes it the failing one when its turn has come.
// When the power fails before it, the run stops here: what the disk holds
// is what the parent sees.
void operation(Operation op)
{
    // With power_cut_after = 2, the first two operations run and are counted; the third finds the
    // count at 2 and stops before it is recorded or does anything. A run that makes no third
    // operation ends in its own way.
    if (world->power_cut_after != 0 && world->operation_count == world->power_cut_after) {
        world->end = RunResult::End::PowerCut;
        // The shared World outlives the process, and status 0 keeps the parent from calling this a
        // crash.
        _exit(0);
    }
    if (world->operation_count < static_cast<int>(std::size(world->operations)))
        world->operations[world->operation_count] = op;
    ++world->operation_count;
}

// Valid only after operation() has counted the current call. With fail_at = 3, the third call
// raises the count from 2 to 3 and so is the one that fails.
bool fails_now() { return world->fail_at != 0 && world->operation_count == world->fail_at; }

// Turns a handle number into its table entry. As violation() does not return, callers can use the
// result without a check. The temporary string lives until that call has copied its text.
SharedHandle& handle_of(platform::host::Handle handle, const char* call)
{
    if (handle >= kMaxHandles || !world->handles[handle].open)
        violation("%s: handle %s is not open", call, std::to_string(handle).c_str());
    return world->handles[handle];
}

}  // namespace

const char* operation_name(Operation operation)
{
    // Must stay in the order of the Operation enumerators, whose values index it without a range
    // check.
    static const char* const kNames[] = {"file_exists", "delete_file", "open", "read",
                                         "write",       "length",      "sync", "close"};
    return kNames[static_cast<int>(operation)];
}

// Compares names exactly, case included, unlike the lookups the program's calls make. The pointer
// is into `files` of this result, so it is valid no longer than that vector is left alone.
const MemoryFile* RunResult::file(const std::string& name) const
{
    for (const MemoryFile& f : files)
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace talvikc::fake

// ---------------------------------------------------------------------------
// The raw operations of host.hpp, over the world

namespace talvikc::platform::host {

using fake::Operation;
using fake::world;

void write_console(std::string_view bytes)
{
    for (const char c : bytes) {
        if (c == '\a') {
            ++world->beeps;
        } else if (world->console_size < sizeof world->console) {
            // Once the buffer is full further text is dropped without an error, while beeps are
            // still counted.
            world->console[world->console_size++] = c;
        }
    }
}

// The memory console is a file: outside text goes into it as it is, and a
// BEL among a caller's bytes is a byte of the text, not the program's beep.
void write_console_outside(std::string_view bytes, TextOrigin)
{
    for (const char c : bytes)
        if (world->console_size < sizeof world->console) world->console[world->console_size++] = c;
}

const std::string_view kConsoleLineEnd = "\n";

int command_line_pieces() { return 1; }

// The view ends at the first zero. There is one, since the World starts zeroed and run_in_memory
// refuses a tail that would fill the whole array.
std::string_view command_line_piece(int) { return world->tail; }

std::span<char> command_tail_room()
{
    static char room[sizeof world->tail];
    return room;
}

SwitchSearch switch_rule() { return world->switch_search; }

// Hands each match to `visit` until that returns false. The result is true even with no match, so
// a caller learns of a missing file from the visitor not having been called.
bool find_host_files(std::string_view name, MatchVisitor visit, void* context)
{
    fake::operation(Operation::Exists);
    if (fake::fails_now()) fail(world->failure_to_give);
    if (name.find_first_of("*?") != std::string_view::npos)
        fake::violation("%s(%s): the memory platform has no wildcards", "find_host_files", std::string(name).c_str());
    // An empty last component matches any file, as a directory search does.
    const bool any = name.empty() || name.back() == '\\' || name.back() == '/';
    for (const fake::SharedFile& f : world->files)
        if (f.used && (any || fake::same_name(f.name, name)) && !visit(f.name, context)) break;
    return true;
}

void delete_host_file(std::string_view found)
{
    fake::operation(Operation::Delete);
    // An injected failure comes before the other checks and leaves the file as it was.
    if (fake::fails_now()) fail(world->failure_to_give);
    const int index = fake::find_file(found);
    if (index < 0)
        fake::violation("%s(%s): not a file the search found", "delete_host_file", std::string(found).c_str());
    // A read-only file is a condition a real host reports, so the program gets a failure to
    // handle; a missing or open file ends the run as a violation.
    if (world->files[index].read_only) fail(Failure::PathFileAccessError);
    for (const fake::SharedHandle& h : world->handles)
        if (h.open && h.file == index)
            fake::violation("%s(%s): the file is open", "delete_host_file", world->files[index].name);
    // Frees the slot with both images at once. A delete is therefore never pending: the file is
    // gone from the disk's view too, without a sync.
    world->files[index].used = false;
}

ClockFields read_clock_fields()
{
    if (world->clock_reading_count == 0) return world->clock;
    // With three readings given, successive calls use indexes 0, 1, 2, 2 and so on.
    const int next = std::min(world->clock_readings_taken++, world->clock_reading_count - 1);
    return world->clock_readings[next];
}

void clear_host_screen() { ++world->screen_clears; }

// Checks the caller's use first, then the injected failure, then creates the file if needed,
// settles the access and takes a handle.
Handle open_host_file(std::string_view name, FileKind kind, Access& granted)
{
    fake::operation(Operation::Open);
    const std::string shown(name);
    int index = fake::find_file(name);
    if (kind == FileKind::TextOutput) {
        // The program has to delete an old file of that name before it opens it for text output.
        if (index >= 0) fake::violation("%s(%s): a TextOutput file must not exist yet", "open", shown.c_str());
    } else if (index < 0) {
        fake::violation("%s(%s): a file the test did not set up", "open", shown.c_str());
    }
    // Stands before the slot is taken, so a failed open leaves no new file behind.
    if (fake::fails_now()) fail(world->failure_to_give);
    if (index < 0) {
        // The empty body is intended: the loop stops at the first free slot, or at kMaxFiles when
        // there is none.
        for (index = 0; index < fake::kMaxFiles && world->files[index].used; ++index) {
        }
        if (index == fake::kMaxFiles) fake::violation("%s(%s): no room for another file", "open", shown.c_str());
        fake::SharedFile& file = world->files[index];
        // Wipes what a deleted file may have left in the slot. The disk image starts empty, so
        // until its first sync a new file is on the disk with length 0.
        std::memset(&file, 0, sizeof file);
        std::copy_n(name.data(), std::min(name.size(), sizeof file.name - 1), file.name);
        file.used = true;
    }
    const fake::SharedFile& file = world->files[index];
    const bool wants_write = kind == FileKind::TextOutput || kind == FileKind::RecordsReadWrite;
    if (file.read_only && wants_write) fail(Failure::PathFileAccessError);
    // A read-only file opened as Binary is granted Read instead of failing; the caller must look
    // at `granted` before it writes.
    if (kind == FileKind::TextOutput) granted = Access::Write;
    else if (kind == FileKind::Binary) granted = file.read_only ? Access::Read : Access::ReadWrite;
    else granted = kind == FileKind::RecordsReadWrite ? Access::ReadWrite : Access::Read;
    // Takes the lowest free entry, so a closed handle's number is soon given out again.
    for (int h = 0; h < fake::kMaxHandles; ++h) {
        if (world->handles[h].open) continue;
        world->handles[h] = {index, true, granted};
        return h;
    }
    fake::violation("%s(%s): more handles than any host gives", "open", shown.c_str());
}

// Reads from the program's view, synced or not, and returns how many bytes it copied; the rest of
// `bytes` is left untouched. With a size of 100, an offset of 96 and room for 16, it returns 4.
std::uint32_t read_host_file(Handle handle, std::uint32_t offset, std::span<std::uint8_t> bytes)
{
    fake::operation(Operation::Read);
    const fake::SharedHandle& h = fake::handle_of(handle, "read");
    fake::SharedFile& file = world->files[h.file];
    if (!can_read(h.access)) fake::violation("%s(%s): the handle was not opened for reading", "read", file.name);
    if (fake::fails_now()) fail(world->failure_to_give);
    // Also keeps the unsigned subtraction below from wrapping round.
    if (offset >= file.size) return 0;
    const std::uint32_t n = std::min<std::uint32_t>(static_cast<std::uint32_t>(bytes.size()), file.size - offset);
    std::copy_n(file.bytes + offset, n, bytes.data());
    return n;
}

void write_host_file(Handle handle, std::uint32_t offset, std::span<const std::uint8_t> bytes)
{
    fake::operation(Operation::Write);
    const fake::SharedHandle& h = fake::handle_of(handle, "write");
    fake::SharedFile& file = world->files[h.file];
    if (!can_write(h.access)) fake::violation("%s(%s): the handle was not opened for writing", "write", file.name);
    if (file.read_only) fake::violation("%s(%s): the file is read-only", "write", file.name);
    const bool failing = fake::fails_now();
    // A failing write lands with half of its bytes, as a disk that fills does.
    const std::size_t count = failing ? bytes.size() / 2 : bytes.size();
    // Logged before the write is known to land, so one that vanishes is in the list as well. When
    // the log is full, writes still happen but are not recorded.
    if (world->write_count < static_cast<int>(std::size(world->writes)))
        world->writes[world->write_count++] = {h.file, offset, static_cast<std::uint32_t>(count)};
    // Must precede the copies, because the next field of the World lies directly behind the array.
    if (offset + count > fake::kFileCapacity)
        fake::violation("%s(%s): beyond what the memory file holds", "write", file.name);
    // Bytes and size stay as they were, so reading back shows the old content.
    if (fake::same_name(world->writes_vanish_from, file.name)) return;  // reported done, never landed
    // With a size of 100 and an offset of 128, bytes 100 to 127 get gap_fill.
    if (offset > file.size) std::fill(file.bytes + file.size, file.bytes + offset, world->gap_fill);  // the host's gap
    std::copy_n(bytes.data(), count, file.bytes + offset);
    // A write inside the file must not shorten it, hence the maximum.
    file.size = std::max<std::uint32_t>(file.size, offset + static_cast<std::uint32_t>(count));
    // Fails only after the bytes are in and the size has grown, so the caller has a partial write
    // to undo, which abandon_host_file can do.
    if (failing) fail(world->failure_to_give);
}

// The length as the program sees it, with writes not yet synced.
std::uint32_t host_file_length(Handle handle)
{
    fake::operation(Operation::Length);
    const fake::SharedHandle& h = fake::handle_of(handle, "length");
    if (fake::fails_now()) fail(world->failure_to_give);
    return world->files[h.file].size;
}

void sync_host_file(Handle handle)
{
    fake::operation(Operation::Sync);
    const fake::SharedHandle& h = fake::handle_of(handle, "sync");
    // A failing sync leaves the disk image as it was, and all pending writes stay pending.
    if (fake::fails_now()) fail(world->failure_to_give);
    fake::SharedFile& file = world->files[h.file];
    // Bytes of an older, longer disk image may remain behind the new disk_size; they are not part
    // of the file.
    std::copy_n(file.bytes, file.size, file.disk_bytes);
    file.disk_size = file.size;
    auto& rival = world->rival;
    // Comes after the file's own sync, so where the two overlap the rival's bytes win, and the
    // next read shows them.
    if (!rival.landed && fake::same_name(rival.file, file.name)) {
        // The other run's write, synced by the other run: in the file and on
        // the disk alike.
        rival.landed = true;
        for (std::uint8_t* bytes : {file.bytes, file.disk_bytes})
            std::copy_n(rival.bytes, rival.size, bytes + rival.offset);
        // The file grows only if the rival wrote past its end: 8 bytes at offset 96 make a file of
        // 100 bytes 104 long.
        file.size = file.disk_size = std::max(file.size, rival.offset + rival.size);
    }
}

void close_host_file(Handle handle)
{
    fake::operation(Operation::Close);
    fake::SharedHandle& h = fake::handle_of(handle, "close");
    // Stands before the failure check: otherwise a failed close would leave the handle open and
    // exit_program would report it. Closing does not sync.
    h.open = false;  // released whatever the close says, as on a real host
    if (fake::fails_now()) fail(world->failure_to_give);
}

// Undoes a partial write and releases the handle. It is not counted as an operation, so it can't
// be the failing one and doesn't shift the numbers of those that follow. It changes only the
// program's view, not the disk image.
void abandon_host_file(Handle handle, std::uint32_t keep, std::uint32_t offset, std::span<const std::uint8_t> put_back)
{
    fake::SharedHandle& h = fake::handle_of(handle, "abandon");
    fake::SharedFile& file = world->files[h.file];
    if (!put_back.empty()) {
        // Old bytes go back before the cut, while the file still has its full length; they may
        // replace content but not extend the file.
        if (offset + put_back.size() > file.size)
            fake::violation("%s(%s): put back beyond the end", "abandon", file.name);
        std::copy(put_back.begin(), put_back.end(), file.bytes + offset);
    }
    // With keep = 100, a file that a failed write grew to 164 returns to 100. A shorter file is
    // never lengthened. When cut_fails is set, the size stays but the bytes put back remain.
    if (keep != kKeepWhole && file.size > keep && !world->cut_fails) file.size = keep;
    h.open = false;
}

std::uint32_t report_location(std::uintptr_t) { return 0; }

bool console_is_interactive() { return false; }

void wait_for_key() {}

void fail_without_access(Handle) { fail(Failure::PathFileAccessError); }

void explain_failure() {}  // the memory host's errors have no words of their own

// Notes are kept, one line each, for the tests to read.

void write_note(TextPieces text)
{
    for (const TextPiece& piece : text)
        for (const char c : piece.text)
            if (world->notes_size < sizeof world->notes) world->notes[world->notes_size++] = c;
    if (world->notes_size < sizeof world->notes) world->notes[world->notes_size++] = '\n';
}

std::string_view not_found_reason(std::string_view) { return "no such file"; }

std::string_view executable_template() { return "/usr/share/talvikc/TALVIKC.EXE"; }

std::string_view current_directory() { return "/bbs/node1/"; }

OtherNames other_names(std::string_view name)
{
    const int index = fake::find_file(name);
    // A name that is not in the World counts as having one link.
    return {index < 0 ? 1 : world->files[index].links, false};
}

// A handle still open takes precedence over the program's own exit code: the run then ends as a
// violation.
void exit_program(std::uint8_t code)
{
    for (const fake::SharedHandle& h : world->handles)
        if (h.open)
            fake::violation("%s: %s is still open at the end of the run", "exit_program", world->files[h.file].name);
    world->exit_code = code;
    world->end = code == 0 ? fake::RunResult::End::Orderly : fake::RunResult::End::Fatal;
    // The status is 0 even for a fatal end. The program's code travels in the World, which leaves
    // a nonzero status to mean a crash or a violation.
    _exit(0);
}

}  // namespace talvikc::platform::host

namespace talvikc::fake {

RunResult run_in_memory(const RunInput& input)
{
    // MAP_SHARED is what lets the parent see the child's changes; a private mapping would be
    // copied on the first write.
    void* memory = mmap(nullptr, sizeof(World), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("mmap failed");
    // World{} zeroes all fields, which ends the names copied in below and marks the unused slots
    // and handles as free.
    World& w = *new (memory) World{};
    if (input.tail.size() >= sizeof w.tail) throw std::runtime_error("tail too long for the memory platform");
    std::copy(input.tail.begin(), input.tail.end(), w.tail);
    w.switch_search = input.switch_search;
    w.clock = {input.year, input.month, input.day, input.hour, input.minute, input.second, input.hundredths};
    w.fail_at = input.fail_at;
    w.cut_fails = input.cut_fails;
    w.power_cut_after = input.power_cut_after;
    w.gap_fill = input.gap_fill;
    if (input.clock_readings.size() > std::size(w.clock_readings)) throw std::runtime_error("too many clock readings");
    std::copy(input.clock_readings.begin(), input.clock_readings.end(), w.clock_readings);
    w.clock_reading_count = static_cast<int>(input.clock_readings.size());
    w.failure_to_give = input.failure;
    if (input.writes_vanish_from.size() >= sizeof w.writes_vanish_from) throw std::runtime_error("name too long");
    std::copy(input.writes_vanish_from.begin(), input.writes_vanish_from.end(), w.writes_vanish_from);
    const RunInput::RivalWrite& rival = input.rival_write;
    // Checked here because sync_host_file copies the rival's bytes without a check of its own.
    if (rival.file.size() >= sizeof w.rival.file || rival.bytes.size() > sizeof w.rival.bytes ||
        rival.offset + rival.bytes.size() > kFileCapacity)
        throw std::runtime_error("the rival write does not fit the memory platform");
    std::copy(rival.file.begin(), rival.file.end(), w.rival.file);
    std::copy(rival.bytes.begin(), rival.bytes.end(), w.rival.bytes);
    w.rival.offset = rival.offset;
    w.rival.size = static_cast<std::uint32_t>(rival.bytes.size());
    if (input.files.size() > kMaxFiles) throw std::runtime_error("too many files for the memory platform");
    for (std::size_t i = 0; i < input.files.size(); ++i) {
        const MemoryFile& f = input.files[i];
        if (f.bytes.size() > kFileCapacity || f.name.size() >= sizeof w.files[i].name)
            throw std::runtime_error("file too large for the memory platform: " + f.name);
        std::copy(f.name.begin(), f.name.end(), w.files[i].name);
        std::copy(f.bytes.begin(), f.bytes.end(), w.files[i].bytes);
        w.files[i].size = static_cast<std::uint32_t>(f.bytes.size());
        // Both images start alike, so a run begins with nothing pending.
        std::copy(f.bytes.begin(), f.bytes.end(), w.files[i].disk_bytes);
        w.files[i].disk_size = w.files[i].size;
        w.files[i].used = true;
        w.files[i].read_only = f.read_only;
        w.files[i].links = f.links;
    }

    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // The mapping has the same address after the fork. The parent's own `world` stays null.
        world = &w;
        run_program();
    }
    int status = 0;
    // The World is not read until the child has ended, so the two need no locking.
    waitpid(child, &status, 0);

    RunResult result;
    result.end = w.end;
    // A signal is a crash whatever `end` says. Status 3 with a recorded violation stays a
    // violation; the same status without one is a crash.
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && w.end != RunResult::End::Violation)) {
        result.end = RunResult::End::Crash;
        result.violation = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                               : "exit status " + std::to_string(WEXITSTATUS(status));
    }
    result.exit_code = w.exit_code;
    if (result.end == RunResult::End::Violation) result.violation = w.violation;
    result.console.assign(w.console, w.console_size);
    if (result.end == RunResult::End::Fatal) {
        // Which failure: the report's text.
        const std::optional<platform::Failure> reported = e2e::reported_failure(result.console);
        if (reported) result.failure = *reported;
        else result.violation = "a fatal end without a well-formed report";
    }
    result.notes.assign(w.notes, w.notes_size);
    result.beeps = w.beeps;
    result.screen_clears = w.screen_clears;
    // Both lists get their entry in the same pass, so files[i] and on_disk[i] are the same file.
    // power_cut_states relies on that.
    for (const SharedFile& f : w.files) {
        if (!f.used) continue;
        result.files.push_back({f.name, std::string(reinterpret_cast<const char*>(f.bytes), f.size), f.read_only});
        result.on_disk.push_back(
            {f.name, std::string(reinterpret_cast<const char*>(f.disk_bytes), f.disk_size), f.read_only});
    }
    // The count may exceed what the array could hold.
    const int recorded = std::min(w.operation_count, static_cast<int>(std::size(w.operations)));
    result.operations.assign(w.operations, w.operations + recorded);
    for (int i = 0; i < w.write_count; ++i)
        result.writes.push_back({w.files[w.writes[i].file].name, w.writes[i].offset, w.writes[i].size});
    // Comes last: until here the strings and lists are still being copied out of the mapping.
    munmap(memory, sizeof(World));
    return result;
}

std::vector<std::vector<MemoryFile>> power_cut_states(const RunResult& result)
{
    // The units that may or may not have reached the disk: (file, sector),
    // and (file, length) for a length that changed.
    struct Unit {
        std::size_t file;
        std::size_t sector;  // npos: the length
    };
    std::vector<Unit> units;
    for (std::size_t i = 0; i < result.files.size(); ++i) {
        const std::string& now = result.files[i].bytes;
        const std::string& disk = result.on_disk[i].bytes;
        // The longer of the two lengths, so that sectors present in just one image are compared
        // too. For 600 bytes on disk and 1,100 now, that is sectors 0, 1 and 2, the last with 76
        // bytes.
        const std::size_t end = std::max(now.size(), disk.size());
        for (std::size_t sector = 0; sector * kSectorSize < end; ++sector) {
            const std::size_t at = sector * kSectorSize;
            const auto part = [&](const std::string& bytes) {
                std::string piece = at < bytes.size() ? bytes.substr(at, kSectorSize) : "";
                // Missing bytes count as zeros, so a sector that only adds zeros is no unit of its
                // own; the length unit covers it.
                piece.resize(std::min(kSectorSize, end - at), '\0');
                return piece;
            };
            if (part(now) != part(disk)) units.push_back({i, sector});
        }
        if (now.size() != disk.size()) units.push_back({i, std::string::npos});
    }
    // Each unit doubles the number of states: 16 already give 65,536, each with a copy of all
    // files.
    if (units.size() > 16) throw std::runtime_error("too many pending writes to try every combination");
    std::vector<std::vector<MemoryFile>> states;
    // Bit u of `chosen` says whether unit u reached the disk. Two units give four states, from 0,
    // the disk as it was, to 3, everything written.
    for (std::uint32_t chosen = 0; chosen < (1u << units.size()); ++chosen) {
        std::vector<MemoryFile> state = result.on_disk;
        // Lengths first, then the sectors that reached the disk, within it.
        for (std::size_t u = 0; u < units.size(); ++u)
            if ((chosen >> u & 1) && units[u].sector == std::string::npos)
                state[units[u].file].bytes.resize(result.files[units[u].file].bytes.size(), '\0');
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (!(chosen >> u & 1) || units[u].sector == std::string::npos) continue;
            std::string& bytes = state[units[u].file].bytes;
            const std::string& now = result.files[units[u].file].bytes;
            // Bounded by the length this state has. If the disk holds 600 bytes and the new length
            // did not arrive, a written sector 2 starts at 1,024 and changes nothing, so the same
            // state can occur more than once.
            for (std::size_t at = units[u].sector * kSectorSize;
                 at < (units[u].sector + 1) * kSectorSize && at < bytes.size(); ++at)
                bytes[at] = at < now.size() ? now[at] : '\0';
        }
        states.push_back(std::move(state));
    }
    return states;
}

}  // namespace talvikc::fake
