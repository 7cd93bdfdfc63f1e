// PCBoard's node file, PCBOARD.SYS: the two fields of its first 145 bytes
// that name the caller who has just logged on. The other bytes mean
// nothing to TALVIKC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

constexpr NodeInfo decode_node_info(std::span<const std::uint8_t, kNodeInfoSize> bytes)
{
    return {get_i16(bytes, kNodeUserRecordOffset), get_i16(bytes, kNodeLogonMinuteOffset)};
}

}  // namespace talvikc
