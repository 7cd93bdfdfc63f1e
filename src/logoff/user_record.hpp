// PCBoard's user record, as far as the program reads it, and the mixed-case
// normalisation of its name and city.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "driver/little_endian.hpp"

namespace talvikc {

// USERS is a file of 400-byte records; the program reads the first 399
// bytes of one.
inline constexpr std::int32_t kUserRecordLength = 400;
inline constexpr std::size_t kUserRecordReadSize = 399;
inline constexpr std::size_t kUserNameOffset = 0, kUserNameWidth = 25;
inline constexpr std::size_t kUserCityOffset = 25, kUserCityWidth = 24;
inline constexpr std::size_t kCarriedByteOffset = 107;
inline constexpr std::size_t kCarriedWordOffset = 108;

struct UserRecord {
    std::array<char, kUserNameWidth> name{};  // blank-padded
    std::array<char, kUserCityWidth> city{};  // blank-padded
    std::uint8_t carried_byte = 0;
    std::int16_t carried_word = 0;
};

constexpr UserRecord decode_user_record(std::span<const std::uint8_t, kUserRecordReadSize> bytes)
{
    UserRecord record;
    for (std::size_t i = 0; i < kUserNameWidth; ++i)
        record.name[i] = static_cast<char>(bytes[kUserNameOffset + i]);
    for (std::size_t i = 0; i < kUserCityWidth; ++i)
        record.city[i] = static_cast<char>(bytes[kUserCityOffset + i]);
    record.carried_byte = bytes[kCarriedByteOffset];
    record.carried_word = get_i16(bytes, kCarriedWordOffset);
    return record;
}

// Only the ASCII letters change case; every other byte stays as it is.
constexpr char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Upper-cases the first character and every character that directly
// follows a blank. Only the blank separates words: "o'brien-smith" stays
// one word, and in a run of blanks only the character after the last one
// changes. The text must not end in a blank.
constexpr void capitalise_words(std::span<char> text)
{
    if (text.empty()) return;
    text[0] = to_upper(text[0]);
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i - 1] == ' ') text[i] = to_upper(text[i]);
}

namespace user_text_detail {
// Trims blanks on both sides, lower-cases and capitalises the field's text,
// stores it back blank-padded, and gives its length.
constexpr std::size_t normalise_field(std::span<char> field)
{
    std::size_t end = field.size();
    while (end > 0 && field[end - 1] == ' ') --end;
    std::size_t start = 0;
    while (start < end && field[start] == ' ') ++start;
    const std::size_t length = end - start;
    for (std::size_t i = 0; i < length; ++i) field[i] = to_lower(field[start + i]);
    for (std::size_t i = length; i < field.size(); ++i) field[i] = ' ';
    capitalise_words(field.first(length));
    return length;
}
}  // namespace user_text_detail

// Normalises the name in place; gives the length of name_text, the name
// without its padding (0 to 25).
constexpr std::size_t normalise_name(UserRecord& record)
{
    return user_text_detail::normalise_field(record.name);
}

// Normalises the city in place, with the rule for a two-letter state or
// province at its end ("Dallas, TX", "New York NY"); gives the length of
// city_text (0 to 24).
constexpr std::size_t normalise_city(UserRecord& record)
{
    const std::size_t length = user_text_detail::normalise_field(record.city);
    if (length >= 3 && (record.city[length - 3] == ' ' || record.city[length - 3] == ',')) {
        record.city[length - 2] = to_upper(record.city[length - 2]);
        record.city[length - 1] = to_upper(record.city[length - 1]);
    }
    return length;
}

}  // namespace talvikc
