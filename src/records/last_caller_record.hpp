// FrontDoor's LASTCALL.FD: a series of 84-byte records, of which the logoff
// run fills the second with its caller. The record layout, and how the
// caller goes into it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "records/little_endian.hpp"
#include "records/user_record.hpp"

namespace talvikc {

inline constexpr std::size_t kLastCallerRecordSize = 84;
using LastCallerRecord = std::array<std::uint8_t, kLastCallerRecordSize>;

// Where the second record starts, as a position of the file's bytes
// counted from 1.
inline constexpr std::int32_t kSecondRecordPosition = kLastCallerRecordSize + 1;

// Field offsets of a record. Bytes 78 and 79 belong to FrontDoor and are
// written back as they were read.
inline constexpr std::size_t kCallerNameLength = 0, kCallerName = 1, kCallerNameWidth = 30;
inline constexpr std::size_t kCallerCityLength = 31, kCallerCity = 32, kCallerCityWidth = 40;
inline constexpr std::size_t kCarriedByteField = 72, kCarriedWordField = 74;
inline constexpr std::size_t kMinutesOnlineField = 76, kFrontDoorBytesField = 78, kSystemTimeField = 80;

// The caller as the logoff run hands it over: the normalised user record
// and the lengths of name_text and city_text.
struct Caller {
    UserRecord record;
    std::uint8_t name_length = 0;
    std::uint8_t city_length = 0;
};

constexpr void fill_last_caller_record(LastCallerRecord& out, const Caller& caller,
                                       std::int16_t minutes_online, std::int32_t system_time)
{
    // Length-prefixed texts: the stored field, then blanks to the width.
    out[kCallerNameLength] = caller.name_length;
    for (std::size_t i = 0; i < kCallerNameWidth; ++i)
        out[kCallerName + i] = static_cast<std::uint8_t>(i < kUserNameWidth ? caller.record.name[i] : ' ');
    out[kCallerCityLength] = caller.city_length;
    for (std::size_t i = 0; i < kCallerCityWidth; ++i)
        out[kCallerCity + i] = static_cast<std::uint8_t>(i < kUserCityWidth ? caller.record.city[i] : ' ');
    put_i16(out, kCarriedByteField, caller.record.carried_byte);
    put_i16(out, kCarriedWordField, caller.record.carried_word);
    put_i16(out, kMinutesOnlineField, minutes_online);
    put_i32(out, kSystemTimeField, system_time);
}

// A record's fields as FrontDoor and the program read them.
struct LastCallerFields {
    std::uint8_t name_length = 0;
    std::array<char, kCallerNameWidth> name{};
    std::uint8_t city_length = 0;
    std::array<char, kCallerCityWidth> city{};
    std::int16_t carried_byte = 0;
    std::int16_t carried_word = 0;
    std::int16_t minutes_online = 0;
    std::array<std::uint8_t, 2> frontdoor_bytes{};  // 78 and 79
    std::int32_t system_time = 0;
};

constexpr LastCallerFields decode_last_caller_record(const LastCallerRecord& in)
{
    LastCallerFields out;
    out.name_length = in[kCallerNameLength];
    for (std::size_t i = 0; i < kCallerNameWidth; ++i) out.name[i] = static_cast<char>(in[kCallerName + i]);
    out.city_length = in[kCallerCityLength];
    for (std::size_t i = 0; i < kCallerCityWidth; ++i) out.city[i] = static_cast<char>(in[kCallerCity + i]);
    out.carried_byte = get_i16(in, kCarriedByteField);
    out.carried_word = get_i16(in, kCarriedWordField);
    out.minutes_online = get_i16(in, kMinutesOnlineField);
    out.frontdoor_bytes = {in[kFrontDoorBytesField], in[kFrontDoorBytesField + 1]};
    out.system_time = get_i32(in, kSystemTimeField);
    return out;
}

}  // namespace talvikc
