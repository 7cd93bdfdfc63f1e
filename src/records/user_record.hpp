// PCBoard's USERS file: a series of 400-byte records, of which TALVIKC
// reads the fields below from the caller's one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "records/little_endian.hpp"

namespace talvikc {

// USERS is a file of 400-byte records; the program reads the first 399
// bytes of one.
inline constexpr std::int32_t kUserRecordLength = 400;
inline constexpr std::size_t kUserRecordReadSize = 399;
inline constexpr std::size_t kUserNameOffset = 0, kUserNameWidth = 25;
inline constexpr std::size_t kUserCityOffset = 25, kUserCityWidth = 24;
inline constexpr std::size_t kSecurityLevelOffset = 107;
inline constexpr std::size_t kTimesOnOffset = 108;

struct UserRecord {
    std::array<char, kUserNameWidth> name{};  // blank-padded
    std::array<char, kUserCityWidth> city{};  // blank-padded
    std::uint8_t security_level = 0;
    std::int16_t times_on = 0;
};

// Why a record that USERS holds, wholly or in part, is no caller's.
// PCBoard pads names and cities with blanks, never with NULs: a NUL among
// them means a file of records of another size, another file named as
// USERS, or a damaged one, and a file that ends inside them would put
// NULs into FrontDoor's file. Every other byte is an ordinary character.
enum class UserRecordRefusal : std::uint8_t { None, NulInName, NulInCity, EndsInsideNameOrCity };
inline constexpr const char* kUserRecordRefusalTexts[] = {
    "", "a NUL among its name's bytes", "a NUL among its city's bytes", "the file ends inside its name and city"};

// The record's bytes as read, of which the file held the first `held`.
constexpr UserRecordRefusal user_record_refusal(std::span<const std::uint8_t, kUserRecordReadSize> bytes,
                                                std::uint32_t held)
{
    constexpr std::size_t kTextsEnd = kUserCityOffset + kUserCityWidth;
    for (std::size_t i = 0; i < kTextsEnd && i < held; ++i)
        if (bytes[i] == 0) return i < kUserCityOffset ? UserRecordRefusal::NulInName : UserRecordRefusal::NulInCity;
    return held < kTextsEnd ? UserRecordRefusal::EndsInsideNameOrCity : UserRecordRefusal::None;
}

constexpr UserRecord decode_user_record(std::span<const std::uint8_t, kUserRecordReadSize> bytes)
{
    UserRecord record;
    for (std::size_t i = 0; i < kUserNameWidth; ++i)
        record.name[i] = static_cast<char>(bytes[kUserNameOffset + i]);
    for (std::size_t i = 0; i < kUserCityWidth; ++i)
        record.city[i] = static_cast<char>(bytes[kUserCityOffset + i]);
    record.security_level = bytes[kSecurityLevelOffset];
    record.times_on = get_i16(bytes, kTimesOnOffset);
    return record;
}

}  // namespace talvikc
