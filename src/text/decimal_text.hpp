// A number as decimal digits, for texts that name a record or a byte
// count. Pure: no platform.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvikc {

// "17", "-12", "4294967295": a minus sign where the value is negative, then
// the digits. 11 bytes hold any 32-bit value.
struct DecimalText {
    std::array<char, 11> chars;
    std::uint8_t start;  // the text is chars[start..]
    constexpr std::string_view view() const& { return {chars.data() + start, chars.size() - start}; }
    std::string_view view() const&& = delete;  // would dangle: keep the DecimalText
};

constexpr DecimalText decimal_digits(std::uint32_t magnitude, bool negative = false)
{
    DecimalText out;
    std::uint8_t at = out.chars.size();
    do {
        out.chars[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) out.chars[--at] = '-';
    out.start = at;
    return out;
}

constexpr DecimalText decimal_text(std::int32_t value)
{
    // In unsigned arithmetic, so that -2147483648 has a magnitude.
    return decimal_digits(value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value),
                          value < 0);
}

// The two decimal digits of `value` (0 to 99) at `at`, a leading zero
// kept: the fields of dates and times.
constexpr void put_two_digits(char* at, int value)
{
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// A minute of the day (0 to 1,439) as hh:mm.
struct ClockMinuteText {
    std::array<char, 5> chars;
    constexpr std::string_view view() const& { return {chars.data(), chars.size()}; }
    std::string_view view() const&& = delete;  // would dangle: keep the ClockMinuteText
};
constexpr ClockMinuteText clock_minute_text(std::int32_t minute)
{
    ClockMinuteText out{};
    put_two_digits(&out.chars[0], minute / 60);
    out.chars[2] = ':';
    put_two_digits(&out.chars[3], minute % 60);
    return out;
}

}  // namespace talvikc
