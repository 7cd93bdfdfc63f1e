// Reading and writing the hand-off record inside TALVIKC.EXE.
#include "handoff/handoff_store.hpp"

#include <array>

#include "log/debug_log.hpp"
#include "platform/platform.hpp"
#include "text/decimal_text.hpp"

namespace talvikc {
namespace {

void write_handoff_record(const HandoffStore& store, HandoffRecord record)
{
    const int number = platform::free_file_number();
    platform::open_file(kExecutableName, number, platform::FileKind::Binary);
    platform::write_record(number, store.position, encode_handoff_record(record));
    platform::close_file(number);
}

// What the TALVIKC.EXE that the store refuses is, from its first bytes,
// for the note: the sysop copied the wrong program there.
ExecutableKind refused_executable_kind()
{
    const int number = platform::free_file_number();
    platform::open_file(kExecutableName, number, platform::FileKind::RecordsRead);
    std::array<std::uint8_t, kExecutableHeadSize> head;
    const std::uint32_t held = platform::read_record(number, 1, head);
    std::array<std::uint8_t, 4> new_header;
    std::uint32_t new_held = 0;
    const std::uint32_t offset = new_header_offset(std::span(head).first(held));
    if (offset >= kExecutableHeadSize && offset < 0x10000000)
        new_held = platform::read_record(number, static_cast<std::int32_t>(offset) + 1, new_header);
    platform::close_file(number);
    return executable_kind(std::span(head).first(held), std::span(new_header).first(new_held == 4 ? 4 : 0));
}

// The refusal of a TALVIKC.EXE that cannot hold the record: what it is,
// why, and the fix.
[[noreturn, gnu::always_inline]] inline void refuse_executable(std::string_view why, std::string_view detail = {})
{
    if (platform::kTakesNotes) {
        const ExecutableKind kind = refused_executable_kind();
        platform::fatal_error(platform::Failure::BadFileFormat,
                              {kExecutableName, ": ", std::string_view(kExecutableKindTexts[static_cast<int>(kind)]),
                               " (", why, detail, "): copy the DOS TALVIKC.EXE of the release into this directory"});
    }
    platform::fatal_error(platform::Failure::BadFileFormat);
}

}  // namespace

HandoffStore locate_handoff_record()
{
    log_line(log_texts::kCheckingForExecutable.text);
    if (!platform::file_exists(kExecutableName)) return {};

    log_line(log_texts::kGettingHeader.text);
    const int number = platform::free_file_number();
    platform::open_file(kExecutableName, number, platform::FileKind::TextInput);
    const std::int32_t file_length = platform::file_length(number);
    // read_chars ends the run the same way on a shorter file: the test
    // before it only gives the note its reason, where the host takes notes.
    if (platform::kTakesNotes && file_length < static_cast<std::int32_t>(kExecutableHeaderSize)) {
        const DecimalText header_size = decimal_text(static_cast<std::int32_t>(kExecutableHeaderSize));
        platform::fatal_error(platform::Failure::InputPastEndOfFile,
                              {kExecutableName, ": shorter than an MZ header (", header_size.view(),
                               " bytes): copy the DOS TALVIKC.EXE of the release into this directory"});
    }
    std::array<std::uint8_t, kExecutableHeaderSize> header;
    platform::read_chars(number, header);
    platform::close_file(number);
    log_line(log_texts::kExecutableClosed.text);

    log_line(log_texts::kCalculatingSize.text);
    const std::int32_t handoff_position = handoff_position_for(header);
    if (handoff_position == 0)
        refuse_executable("no MZ executable has ",
                          std::string_view(kHeaderRefusalTexts[static_cast<int>(header_refusal(header))]));
    // Anything behind the image that the store did not put there (an
    // overlay, debug data, a Windows program's sections) would be
    // overwritten by the record: leave such a file alone.
    if (!executable_fits_record(handoff_position, file_length))
        refuse_executable("it holds data behind its load image, where the hand-off record goes");
    return {true, handoff_position};
}

HandoffRecord read_handoff_record(const HandoffStore& store)
{
    log_line(log_texts::kGettingRecord.text);
    const int number = platform::free_file_number();
    platform::open_file(kExecutableName, number, platform::FileKind::Binary);
    std::array<std::uint8_t, kHandoffRecordSize> bytes;
    const std::uint32_t held = platform::read_record(number, store.position, bytes);
    platform::close_file(number);
    log_line(log_texts::kExecutableClosed.text);
    // Part of a record is no caller: only a logon run whose write of the
    // record failed (and was reported) leaves one, so nobody was saved.
    // Its number or minute made whole with zeros would carry a wrong call.
    if (held > 0 && held < bytes.size()) {
        const DecimalText count = decimal_text(static_cast<std::int32_t>(held));
        const DecimalText size = decimal_text(static_cast<std::int32_t>(kHandoffRecordSize));
        platform::note({kExecutableName, ": holds ", count.view(), " of the hand-off record's ", size.view(),
                        " bytes, left by a logon run that failed: nobody is waiting"});
        return {};
    }
    return decode_handoff_record(bytes);
}

void store_logon_caller(const HandoffStore& store, HandoffRecord caller)
{
    log_line(log_texts::kUpdatingExecutable.text);
    write_handoff_record(store, caller);
}

void clear_handoff_record(const HandoffStore& store)
{
    log_line(log_texts::kWritingRecord.text);
    write_handoff_record(store, HandoffRecord{});
    log_line(log_texts::kExecutableClosed.text);
}

}  // namespace talvikc
