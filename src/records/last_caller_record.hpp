// FrontDoor's LASTCALL.FD: a series of 84-byte records, each one call (the
// first the last inbound call, the second the last outbound call, which
// the logoff run fills with its caller). Fields under FrontDoor's names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "records/little_endian.hpp"

namespace talvikc {

inline constexpr std::size_t kLastCallerRecordSize = 84;
using LastCallerBytes = std::array<std::uint8_t, kLastCallerRecordSize>;

// Where the second record starts, as a position of the file's bytes
// counted from 1.
inline constexpr std::int32_t kSecondRecordPosition = kLastCallerRecordSize + 1;

// Offsets of the fields. The two texts are length-prefixed: a length byte,
// then the characters, blank-padded to the width.
inline constexpr std::size_t kSystemNameLengthOffset = 0, kSystemNameOffset = 1, kSystemNameWidth = 30;
inline constexpr std::size_t kLocationLengthOffset = 31, kLocationOffset = 32, kLocationWidth = 40;
inline constexpr std::size_t kZoneOffset = 72, kNetOffset = 74, kNodeOffset = 76, kPointOffset = 78;
inline constexpr std::size_t kTimeOffset = 80;  // seconds since 1970, local time

// Every byte of a record has its field, so that a record decoded and
// encoded again is the same bytes.
struct LastCallerRecord {
    std::uint8_t system_name_length = 0;
    std::array<char, kSystemNameWidth> system_name{};
    std::uint8_t location_length = 0;
    std::array<char, kLocationWidth> location{};
    // The address words are unsigned, as FrontDoor reads them.
    std::uint16_t zone = 0, net = 0, node = 0, point = 0;
    std::int32_t time = 0;
};

// Why a file is no last-caller file of FrontDoor's. Its first record is
// the mailer's own, which the logoff run leaves as it found it, so it must
// look like one: its texts are counted strings, whose length bytes never
// exceed their fields' widths. A file that ends before a length byte says
// nothing against it (an empty file is where every last-caller file
// starts); the second record is the run's to replace, whatever it holds.
enum class LastCallerRefusal : std::uint8_t { None, SystemNameTooLong, LocationTooLong };
inline constexpr const char* kLastCallerRefusalTexts[] = {
    "", "its first record's name length is more than 30", "its first record's location length is more than 40"};

// The first record's bytes, of which the file held the first `held`.
constexpr LastCallerRefusal first_record_refusal(std::span<const std::uint8_t, kLastCallerRecordSize> first,
                                                 std::uint32_t held)
{
    if (held > kSystemNameLengthOffset && first[kSystemNameLengthOffset] > kSystemNameWidth)
        return LastCallerRefusal::SystemNameTooLong;
    if (held > kLocationLengthOffset && first[kLocationLengthOffset] > kLocationWidth)
        return LastCallerRefusal::LocationTooLong;
    return LastCallerRefusal::None;
}

constexpr LastCallerRecord decode_last_caller_record(std::span<const std::uint8_t, kLastCallerRecordSize> in)
{
    LastCallerRecord out;
    out.system_name_length = in[kSystemNameLengthOffset];
    for (std::size_t i = 0; i < kSystemNameWidth; ++i)
        out.system_name[i] = static_cast<char>(in[kSystemNameOffset + i]);
    out.location_length = in[kLocationLengthOffset];
    for (std::size_t i = 0; i < kLocationWidth; ++i) out.location[i] = static_cast<char>(in[kLocationOffset + i]);
    out.zone = get_u16(in, kZoneOffset);
    out.net = get_u16(in, kNetOffset);
    out.node = get_u16(in, kNodeOffset);
    out.point = get_u16(in, kPointOffset);
    out.time = get_i32(in, kTimeOffset);
    return out;
}

constexpr LastCallerBytes encode_last_caller_record(const LastCallerRecord& in)
{
    LastCallerBytes out{};
    out[kSystemNameLengthOffset] = in.system_name_length;
    for (std::size_t i = 0; i < kSystemNameWidth; ++i)
        out[kSystemNameOffset + i] = static_cast<std::uint8_t>(in.system_name[i]);
    out[kLocationLengthOffset] = in.location_length;
    for (std::size_t i = 0; i < kLocationWidth; ++i)
        out[kLocationOffset + i] = static_cast<std::uint8_t>(in.location[i]);
    put_u16(out, kZoneOffset, in.zone);
    put_u16(out, kNetOffset, in.net);
    put_u16(out, kNodeOffset, in.node);
    put_u16(out, kPointOffset, in.point);
    put_i32(out, kTimeOffset, in.time);
    return out;
}

}  // namespace talvikc
