// The logon run: PCBoard's node file names the caller who has just logged
// on, and the caller's record number and logon minute go into the hand-off
// record for the logoff run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "driver/little_endian.hpp"

namespace talvikc {

// The two fields of PCBOARD.SYS that the program uses; the node file's
// other bytes mean nothing to it.
struct NodeInfo {
    std::int16_t user_record_number = 0;
    std::int16_t logon_minute = 0;
};

inline constexpr std::size_t kNodeInfoSize = 145;
inline constexpr std::size_t kNodeUserRecordOffset = 23;
inline constexpr std::size_t kNodeLogonMinuteOffset = 52;

constexpr NodeInfo decode_node_info(std::span<const std::uint8_t, kNodeInfoSize> bytes)
{
    return {get_i16(bytes, kNodeUserRecordOffset), get_i16(bytes, kNodeLogonMinuteOffset)};
}

// Reads the first 145 bytes of PCBOARD.SYS in the current directory; what
// a shorter file lacks reads as zeros.
NodeInfo read_node_info();

// The whole logon run after the hand-off record was located; ends the run.
[[noreturn]] void capture_logon(std::int32_t handoff_position);

}  // namespace talvikc
