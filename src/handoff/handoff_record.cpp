// Reading and writing the hand-off record inside TALVIKC.EXE. The file is
// always the one of the current directory (PCBoard's), never the path the
// program was started by.
#include "handoff/handoff_record.hpp"

#include "driver/debug_log.hpp"
#include "driver/driver.hpp"
#include "driver/program_texts.hpp"
#include "platform/platform.hpp"

namespace talvikc {

std::int32_t locate_handoff_record()
{
    log_line({" - Checking for ", kExecutableName});
    if (!platform::file_exists(kExecutableName)) {
        for (int i = 0; i < 3; ++i) platform::beep();
        log_line(" - TALVIKC.EXE not found");
        platform::print_line("Unable to locate TALVIKC.EXE!");
        platform::print_line();
        platform::print_line("TALVIKC.EXE must be located in your PCBoard directory.");
        end_run(kExecutionEnded);
    }

    log_line({" - Getting ", kExecutableName, " header info"});
    const int number = platform::free_file_number();
    platform::open_file(kExecutableName, number, platform::FileKind::TextInput);
    std::array<std::uint8_t, kExecutableHeaderSize> header;
    platform::read_chars(number, header);
    const std::int32_t file_length = platform::file_length(number);
    platform::close_file(number);
    log_line({" - ", kExecutableName, " closed"});

    log_line(" - Calculating TALVIKC.EXE size");
    const std::int32_t handoff_position = handoff_position_for(header);
    // Anything behind the image that the store did not put there (an
    // overlay, debug data, a Windows program's sections) would be
    // overwritten by the record: leave such a file alone.
    if (handoff_position == 0 || !executable_fits_record(handoff_position, file_length))
        platform::fatal_error(platform::Failure::BadFileFormat);
    return handoff_position;
}

HandoffRecord read_handoff_record(std::int32_t handoff_position)
{
    log_line({" - Getting last caller info from ", kExecutableName});
    const int number = platform::free_file_number();
    platform::open_file(kExecutableName, number, platform::FileKind::Binary);
    std::array<std::uint8_t, kHandoffRecordSize> bytes;
    platform::read_record(number, handoff_position, bytes);
    platform::close_file(number);
    log_line({" - ", kExecutableName, " closed"});
    return decode_handoff_record(bytes);
}

void write_handoff_record(std::int32_t handoff_position, HandoffRecord record)
{
    const int number = platform::free_file_number();
    platform::open_file(kExecutableName, number, platform::FileKind::Binary);
    platform::write_record(number, handoff_position, encode_handoff_record(record));
    platform::close_file(number);
}

}  // namespace talvikc
