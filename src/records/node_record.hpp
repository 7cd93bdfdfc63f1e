// PCBoard's node file, PCBOARD.SYS: the two fields of its first 145 bytes
// that name the caller who has just logged on. The other bytes mean
// nothing to TALVIKC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "records/handoff_record.hpp"
#include "records/little_endian.hpp"

namespace talvikc {

// In the current directory, where PCBoard keeps it.
inline constexpr char kNodeFileName[] = "PCBOARD.SYS";

struct NodeInfo {
    std::int16_t user_record_number = 0;
    std::int16_t logon_minute = 0;
};

inline constexpr std::size_t kNodeInfoSize = 145;
inline constexpr std::size_t kNodeUserRecordOffset = 23;
inline constexpr std::size_t kNodeLogonMinuteOffset = 52;
// The bytes a node file must hold to name a caller: up to the logon
// minute's last byte. A file cut shorter lacks the minute, and a caller
// saved from it would get the minute 0.
inline constexpr std::uint32_t kNodeInfoNeeded = kNodeLogonMinuteOffset + 2;

constexpr NodeInfo decode_node_info(std::span<const std::uint8_t, kNodeInfoSize> bytes)
{
    return {get_i16(bytes, kNodeUserRecordOffset), get_i16(bytes, kNodeLogonMinuteOffset)};
}

// Whether a node file of which `held` bytes were read names a caller on
// line: both fields whole, a record number of 1 or more, and a logon
// minute that is a minute of the day. While no caller is on line, PCBoard
// fills the file with blanks, which read as record number and minute
// 8,224 (0x2020).
constexpr bool names_caller(NodeInfo node, std::uint32_t held)
{
    return held >= kNodeInfoNeeded && node.user_record_number > 0 && is_minute_of_day(node.logon_minute);
}

}  // namespace talvikc
