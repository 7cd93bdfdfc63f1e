// Reading and writing the hand-off record inside TALVIKC.EXE.
#include "handoff/handoff_store.hpp"

#include <array>

#include "log/debug_log.hpp"
#include "platform/platform.hpp"

namespace talvikc {
namespace {


constexpr auto kCheckingForExecutable = join_texts(" - Checking for ", kExecutableName);
constexpr auto kGettingHeader = join_texts(" - Getting ", kExecutableName, " header info");
constexpr auto kExecutableClosed = join_texts(" - ", kExecutableName, " closed");
constexpr auto kGettingRecord = join_texts(" - Getting last caller info from ", kExecutableName);
constexpr auto kWritingRecord = join_texts(" - Opening & writing info to ", kExecutableName);

}  // namespace

HandoffLocation locate_handoff_record()
{
    log_line(kCheckingForExecutable.text);
    if (!platform::file_exists(kExecutableName)) return {};

    log_line(kGettingHeader.text);
    const int number = platform::free_file_number();
    platform::open_file(kExecutableName, number, platform::FileKind::TextInput);
    std::array<std::uint8_t, kExecutableHeaderSize> header;
    platform::read_chars(number, header);
    const std::int32_t file_length = platform::file_length(number);
    platform::close_file(number);
    log_line(kExecutableClosed.text);

    log_line(" - Calculating TALVIKC.EXE size");
    const std::int32_t handoff_position = handoff_position_for(header);
    // Anything behind the image that the store did not put there (an
    // overlay, debug data, a Windows program's sections) would be
    // overwritten by the record: leave such a file alone.
    if (handoff_position == 0 || !executable_fits_record(handoff_position, file_length))
        platform::fatal_error(platform::Failure::BadFileFormat);
    return {true, handoff_position};
}

HandoffRecord read_handoff_record(std::int32_t handoff_position)
{
    log_line(kGettingRecord.text);
    const int number = platform::free_file_number();
    platform::open_file(kExecutableName, number, platform::FileKind::Binary);
    std::array<std::uint8_t, kHandoffRecordSize> bytes;
    platform::read_record(number, handoff_position, bytes);
    platform::close_file(number);
    log_line(kExecutableClosed.text);
    return decode_handoff_record(bytes);
}

void write_handoff_record(std::int32_t handoff_position, HandoffRecord record)
{
    const int number = platform::free_file_number();
    platform::open_file(kExecutableName, number, platform::FileKind::Binary);
    platform::write_record(number, handoff_position, encode_handoff_record(record));
    platform::close_file(number);
}

void store_logon_caller(std::int32_t handoff_position, HandoffRecord caller)
{
    log_line(" - Updating TALVIKC.EXE");
    write_handoff_record(handoff_position, caller);
}

void clear_handoff_record(std::int32_t handoff_position)
{
    log_line(kWritingRecord.text);
    write_handoff_record(handoff_position, HandoffRecord{});
    log_line(kExecutableClosed.text);
}

}  // namespace talvikc
