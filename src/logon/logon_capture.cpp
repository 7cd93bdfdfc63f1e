// Node file and logon capture.
#include "logon/logon_capture.hpp"

#include <array>

#include "log/debug_log.hpp"
#include "platform/platform.hpp"

namespace talvikc {

NodeFile read_node_info()
{
    const int number = platform::free_file_number();
    // PCBoard may hold the node file open meanwhile, hence deny-none. Read
    // and write access although nothing is written: a node file that
    // PCBoard could not write either (read-only, locked) is reported now
    // rather than a stale caller saved from it.
    platform::open_file(kNodeFileName, number, platform::FileKind::RecordsReadWrite,
                        static_cast<std::int32_t>(kNodeInfoSize));
    std::array<std::uint8_t, kNodeInfoSize> bytes;
    const std::uint32_t held = platform::read_record(number, 1, bytes);
    platform::close_file(number);
    return {decode_node_info(bytes), held};
}

LogonCapture capture_logon()
{
    log_line(log_texts::kCheckingForNodeFile.text);
    if (!platform::file_exists(kNodeFileName)) return {};
    log_line(log_texts::kGettingNodeFile.text);
    const NodeFile node = read_node_info();
    log_line(log_texts::kNodeFileRead.text);
    if (!names_caller(node.info, node.held))
        return {LogonOutcome::NobodyLoggedOn, {node.info.user_record_number, node.info.logon_minute}, node.held};
    return {LogonOutcome::CallerFound, {node.info.user_record_number, node.info.logon_minute}, node.held};
}

}  // namespace talvikc
