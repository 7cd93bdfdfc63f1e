// The file services of platform.hpp, written once for every platform: the
// table of file numbers and its checks, record positions, the current byte,
// text lines held until they end, and the two ways a run ends. Each
// platform adds only the raw operations of host.hpp.
#include <algorithm>

#include "platform/platform.hpp"
#include "platform/shared/console.hpp"
#include "platform/shared/console_text.hpp"
#include "platform/shared/host.hpp"
#include "platform/shared/noted_caller.hpp"
#include "platform/shared/undo_store.hpp"
#include "text/decimal_text.hpp"

namespace talvikc::platform {

std::uintptr_t noted_caller = 0;

namespace {

constexpr int kFileNumbers = 15;  // as many as a DOS program has handles

struct OpenFile {
    host::Handle handle;
    std::string_view name;  // as open_file was given it, for a note
    std::uint32_t current;  // the current byte of read_chars and write_text
    // The length the file is cut back to if the run fails now: a text file's
    // length up to its last line end, a file's length before a write in
    // progress that grows it, else kKeepWhole.
    std::uint32_t keep_on_failure;
    std::int32_t record_length;
    FileKind kind;
    host::Access access;
    bool open;
};

constinit OpenFile files[kFileNumbers + 1] = {};  // indexed by file number; 0 unused

UndoStore undo;

// The note that follows the report of a failure the program found itself.
TextPieces failure_note;
bool has_failure_note = false;

// Zeros for the gap when a write starts beyond the end of a file.
std::uint8_t zeros[256];

// Text of one TextOutput file, held until its line ends, so that a line
// reaches the file in one write.
char text_buffer[1024];
std::uint32_t text_pending = 0;
int text_owner = 0;

OpenFile& open_slot(int number)
{
    if (number < 1 || number > kFileNumbers || !files[number].open) fail(Failure::BadFileNameOrNumber);
    return files[number];
}

void flush_text()
{
    if (text_pending == 0) return;
    OpenFile& file = files[text_owner];
    const std::uint32_t size = text_pending;
    text_pending = 0;  // gone from the buffer even if the write fails
    host::write_host_file(file.handle, file.current, {reinterpret_cast<const std::uint8_t*>(text_buffer), size});
    file.current += size;
}

void close_slot(int number)
{
    if (number == text_owner) flush_text();
    undo.forget(number);
    files[number].open = false;
    host::close_host_file(files[number].handle);
}

std::uint32_t record_offset(const OpenFile& file, std::int32_t position)
{
    if (position < 1) fail(Failure::BadRecordNumber);
    const std::uint64_t offset =
        static_cast<std::uint64_t>(position - 1) * static_cast<std::uint32_t>(file.record_length);
    if (offset >> 32) fail(Failure::BadRecordNumber);
    return static_cast<std::uint32_t>(offset);
}

[[noreturn]] void fail_read_short(const OpenFile& file, std::uint32_t ended, std::uint32_t length)
{
    if (!kTakesNotes) fail(Failure::PathFileAccessError);
    const DecimalText at = decimal_digits(ended);
    const DecimalText held = decimal_digits(length);
    fail_noting(Failure::PathFileAccessError, {as_typed(file.name), ": a read ended at byte ", at.view(), " of the ",
                                               held.view(), " bytes the file holds"});
}

// The host's read, held to the file's length: only the real end of the
// file ends a read early. A read that the host reports ended inside the
// file (a device error it gives as an end, a file cut meanwhile) is a
// failure, not zeros: a caller's record made up of zeros must never be
// carried, nor a caller taken for nobody.
std::uint32_t read_held(const OpenFile& file, std::uint32_t offset, std::span<std::uint8_t> bytes)
{
    const std::uint32_t done = host::read_host_file(file.handle, offset, bytes);
    if (done < bytes.size()) {
        const std::uint32_t length = host::host_file_length(file.handle);
        if (static_cast<std::uint64_t>(offset) + done < length) fail_read_short(file, offset + done, length);
    }
    return done;
}

std::uint32_t read_at(int number, std::uint32_t offset, std::span<std::uint8_t> bytes)
{
    OpenFile& file = files[number];
    if (file.kind == FileKind::TextOutput) fail(Failure::PathFileAccessError);
    if (!host::can_read(file.access)) host::fail_without_access(file.handle);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    const std::uint32_t done = read_held(file, offset, bytes);
    undo.keep_read(number, offset, bytes, done);
    std::fill(bytes.begin() + done, bytes.end(), 0);  // past the end: zeros
    file.current = offset + size;
    return done;
}

void write_at(int number, std::uint32_t offset, std::span<const std::uint8_t> bytes)
{
    OpenFile& file = files[number];
    if (file.kind == FileKind::TextOutput) fail(Failure::PathFileAccessError);
    if (!host::can_write(file.access)) host::fail_without_access(file.handle);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    if (!undo.holds(number, offset, size)) {
        const std::span<std::uint8_t> room = undo.room_for(number, offset, size);
        if (host::can_read(file.access)) undo.note_held(read_held(file, offset, room));
    }
    // The file ends inside the write or before it: a failed write cuts it
    // back to where it ended.
    std::uint32_t end = offset + size;
    if (undo.held() < size) {
        end = undo.held() > 0 && undo.held() < undo.requested() ? offset + undo.held()
                                                                : host::host_file_length(file.handle);
        file.keep_on_failure = end;
    }
    undo.begin_write();
    host::write_host_file(file.handle, offset, bytes);
    // A gap before the write holds zeros on every host. They go in after
    // the write: a host that fills a gap itself has the file complete at
    // once, whatever stops the run between the two.
    for (std::uint32_t at = end; at < offset;) {
        const std::uint32_t n = std::min<std::uint32_t>(offset - at, sizeof zeros);
        host::write_host_file(file.handle, at, {zeros, n});
        at += n;
    }
    undo.end_write();
    file.keep_on_failure = host::kKeepWhole;
    file.current = offset + size;
}

void append_text(std::string_view text)
{
    for (const char c : text) {
        if (text_pending == sizeof text_buffer) flush_text();
        text_buffer[text_pending++] = c;
    }
}

}  // namespace

int free_file_number()
{
    TALVIKC_NOTE_CALLER();
    for (int number = 1; number <= kFileNumbers; ++number)
        if (!files[number].open) return number;
    fail(Failure::TooManyFiles);
}

void open_file(std::string_view name, int number, FileKind kind, std::int32_t record_length)
{
    TALVIKC_NOTE_CALLER();
    if (name.empty() || number < 1 || number > kFileNumbers || files[number].open)
        fail(Failure::BadFileNameOrNumber);
    OpenFile& file = files[number];
    file.handle = host::open_host_file(name, kind, file.access);
    file.name = name;
    file.kind = kind;
    file.record_length = record_length;
    file.current = 0;
    file.keep_on_failure = kind == FileKind::TextOutput ? 0 : host::kKeepWhole;
    file.open = true;
}

std::uint32_t read_record(int number, std::int32_t position, std::span<std::uint8_t> bytes)
{
    TALVIKC_NOTE_CALLER();
    return read_at(number, record_offset(open_slot(number), position), bytes);
}

void write_record(int number, std::int32_t position, std::span<const std::uint8_t> bytes)
{
    TALVIKC_NOTE_CALLER();
    write_at(number, record_offset(open_slot(number), position), bytes);
}

void read_chars(int number, std::span<std::uint8_t> bytes)
{
    TALVIKC_NOTE_CALLER();
    OpenFile& file = open_slot(number);
    if (file.kind != FileKind::TextInput) fail(Failure::BadFileNameOrNumber);
    if (read_held(file, file.current, bytes) < bytes.size()) fail(Failure::InputPastEndOfFile);
    file.current += static_cast<std::uint32_t>(bytes.size());
}

std::int32_t file_length(int number)
{
    TALVIKC_NOTE_CALLER();
    const OpenFile& file = open_slot(number);
    std::uint32_t length = host::host_file_length(file.handle);
    if (number == text_owner) length += text_pending;
    return length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(length);
}

void write_text(int number, std::string_view text, LineEnd line_end)
{
    TALVIKC_NOTE_CALLER();
    OpenFile& file = open_slot(number);
    if (file.kind != FileKind::TextOutput) fail(Failure::BadFileNameOrNumber);
    if (number != text_owner) {
        flush_text();
        text_owner = number;
    }
    append_text(text);
    if (line_end == LineEnd::Yes) {
        append_text("\r\n");
        flush_text();
        file.keep_on_failure = file.current;
    }
}

void commit_file(int number)
{
    TALVIKC_NOTE_CALLER();
    host::sync_host_file(open_slot(number).handle);
}

void close_file(int number)
{
    TALVIKC_NOTE_CALLER();
    if (number < 1 || number > kFileNumbers || !files[number].open) return;
    close_slot(number);
}

void end_program()
{
    TALVIKC_NOTE_CALLER();
    for (int number = 1; number <= kFileNumbers; ++number)
        if (files[number].open) close_slot(number);
    host::exit_program(0);
}

void fatal_error(Failure failure)
{
    TALVIKC_NOTE_CALLER();
    fail(failure);
}

void fatal_error_noted(Failure failure, TextPieces why)
{
    TALVIKC_NOTE_CALLER();
    fail_noting(failure, why);
}

void fail_noting(Failure failure, TextPieces why)
{
    failure_note = why;
    has_failure_note = kTakesNotes;
    fail(failure);
}

void fail(Failure failure)
{
    const std::uint32_t location = host::report_location(noted_caller);
    const std::array<char, 9> text =
        format_location(static_cast<std::uint16_t>(location >> 16), static_cast<std::uint16_t>(location));
    console_fatal_line(failure, {text.data(), text.size()});
    if (has_failure_note)
        host::write_note(failure_note);
    else
        host::explain_failure();
    // Every whole line written so far stays and a line cut short by the
    // failure goes, so that a text file always ends with a line end; a
    // record that a failed write covered gets its old bytes back.
    text_pending = 0;
    for (int number = 1; number <= kFileNumbers; ++number) {
        OpenFile& file = files[number];
        if (!file.open) continue;
        file.open = false;
        host::abandon_host_file(file.handle, file.keep_on_failure, undo.offset(), undo.put_back(number));
    }
    if (host::console_is_interactive()) {
        host::write_console(host::kConsoleLineEnd);
        host::write_console(kHitAnyKey);
        host::wait_for_key();
        host::write_console(host::kConsoleLineEnd);
    }
    host::exit_program(255);
}

}  // namespace talvikc::platform
