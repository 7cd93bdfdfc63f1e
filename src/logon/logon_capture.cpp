// Node file and logon capture.
#include "logon/logon_capture.hpp"

#include "driver/debug_log.hpp"
#include "driver/driver.hpp"
#include "driver/program_texts.hpp"
#include "handoff/handoff_record.hpp"
#include "platform/platform.hpp"

namespace talvikc {

NodeInfo read_node_info()
{
    const int number = platform::free_file_number();
    // PCBoard may hold the node file open meanwhile, hence deny-none. Read
    // and write access although nothing is written: a node file that
    // PCBoard could not write either (read-only, locked) is reported now
    // rather than a stale caller saved from it.
    platform::open_file(kNodeFileName, number, platform::FileKind::Records145);
    std::array<std::uint8_t, kNodeInfoSize> bytes;
    platform::read_record(number, 1, bytes);
    platform::close_file(number);
    return decode_node_info(bytes);
}

void capture_logon(std::int32_t handoff_position)
{
    log_line(" - Checking for PCBOARD.SYS");
    if (!platform::file_exists(kNodeFileName)) {
        platform::beep();
        log_line(" - PCBOARD.SYS not found");
        platform::print_line("Unable to open PCBOARD.SYS!");
        platform::print_line();
        platform::print_line("TALVIKC.EXE must reside in your PCBoard directory");
        platform::print_line();
        end_run(kExecutionEnded);
    }
    log_line(" - Getting PCBOARD.SYS info");
    const NodeInfo node = read_node_info();
    log_line(" - Info retrieved from PCBOARD.SYS");
    if (node.user_record_number > 0) {
        log_line(" - Updating TALVIKC.EXE");
        write_handoff_record(handoff_position, {node.user_record_number, node.logon_minute});
    }
    end_run(kExecutionEnded);
}

}  // namespace talvikc
