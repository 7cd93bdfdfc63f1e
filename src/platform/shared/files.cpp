// The file services of platform.hpp, written once for every platform: the
// table of file numbers and its checks, record positions, the current byte,
// text lines held until they end, and the two ways a run ends. Each
// platform adds only the raw operations of host.hpp.
#include <algorithm>

#include "platform/platform.hpp"
#include "platform/shared/console.hpp"
#include "platform/shared/console_text.hpp"
#include "platform/shared/host.hpp"

namespace talvikc::platform {

std::uintptr_t noted_caller = 0;

namespace {

constexpr int kFileNumbers = 15;  // as many as a DOS program has handles

struct OpenFile {
    host::Handle handle;
    std::uint32_t current;      // the current byte of read_next, write_next, read_chars, write_text
    std::uint32_t whole_lines;  // TextOutput: the length up to its last line end
    std::int32_t record_length;
    FileKind kind;
    host::Access access;
    bool open;
};

OpenFile files[kFileNumbers + 1];  // indexed by file number; 0 unused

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

void read_at(OpenFile& file, std::uint32_t offset, std::span<std::uint8_t> bytes)
{
    if (!host::can_read(file.access) || file.kind == FileKind::TextOutput) fail(Failure::PathFileAccessError);
    const std::uint32_t done = host::read_host_file(file.handle, offset, bytes);
    std::fill(bytes.begin() + done, bytes.end(), 0);  // past the end: zeros
    file.current = offset + static_cast<std::uint32_t>(bytes.size());
}

void write_at(OpenFile& file, std::uint32_t offset, std::span<const std::uint8_t> bytes)
{
    if (!host::can_write(file.access) || file.kind == FileKind::TextOutput) fail(Failure::PathFileAccessError);
    host::write_host_file(file.handle, offset, bytes);
    file.current = offset + static_cast<std::uint32_t>(bytes.size());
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
    file.kind = kind;
    file.record_length = record_length;
    file.current = 0;
    file.whole_lines = 0;
    file.open = true;
}

void read_record(int number, std::int32_t position, std::span<std::uint8_t> bytes)
{
    TALVIKC_NOTE_CALLER();
    OpenFile& file = open_slot(number);
    read_at(file, record_offset(file, position), bytes);
}

void write_record(int number, std::int32_t position, std::span<const std::uint8_t> bytes)
{
    TALVIKC_NOTE_CALLER();
    OpenFile& file = open_slot(number);
    write_at(file, record_offset(file, position), bytes);
}

void read_next(int number, std::span<std::uint8_t> bytes)
{
    TALVIKC_NOTE_CALLER();
    OpenFile& file = open_slot(number);
    read_at(file, file.current, bytes);
}

void write_next(int number, std::span<const std::uint8_t> bytes)
{
    TALVIKC_NOTE_CALLER();
    OpenFile& file = open_slot(number);
    write_at(file, file.current, bytes);
}

void read_chars(int number, std::span<std::uint8_t> bytes)
{
    TALVIKC_NOTE_CALLER();
    OpenFile& file = open_slot(number);
    if (file.kind != FileKind::TextInput) fail(Failure::BadFileNameOrNumber);
    if (host::read_host_file(file.handle, file.current, bytes) < bytes.size()) fail(Failure::InputPastEndOfFile);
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
        file.whole_lines = file.current;
    }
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

void fail(Failure failure)
{
    const std::uint32_t location = host::report_location(noted_caller);
    const std::array<char, 9> text =
        format_location(static_cast<std::uint16_t>(location >> 16), static_cast<std::uint16_t>(location));
    console_fatal_line(failure, {text.data(), text.size()});
    // Every whole line written so far stays; a line cut short by the
    // failure goes, so that a text file always ends with a line end.
    text_pending = 0;
    for (OpenFile& file : files) {
        if (!file.open) continue;
        file.open = false;
        host::abandon_host_file(file.handle, file.kind == FileKind::TextOutput ? file.whole_lines : host::kKeepWhole);
    }
    if (host::console_is_interactive()) {
        console_write(kConsoleLineEnd);
        console_write(kHitAnyKey);
        host::wait_for_key();
        console_write(kConsoleLineEnd);
    }
    host::exit_program(255);
}

}  // namespace talvikc::platform
