// Text rules of the console and of the fatal-error report that do not
// depend on the host: number formatting, the 80-column rule, the location
// in hexadecimal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/decimal_text.hpp"

namespace talvikc::platform {

// " 7 " and "-12 ": sign or blank, digits, blank. 13 bytes hold any int32.
struct NumberText {
    std::array<char, 13> chars{};
    std::size_t start = 0;  // the text is chars[start..]
    std::string_view view() const& { return {chars.data() + start, chars.size() - start}; }
    std::string_view view() const&& = delete;  // would dangle: keep the NumberText
};

constexpr NumberText format_number(std::int32_t value)
{
    // The sign or blank, the digits, the blank.
    const DecimalText decimal = decimal_text(value);
    const std::size_t first_digit = decimal.start + (value < 0 ? 1 : 0);
    NumberText out;
    std::size_t at = out.chars.size();
    out.chars[--at] = ' ';
    for (std::size_t i = decimal.chars.size(); i > first_digit; --i) out.chars[--at] = decimal.chars[i - 1];
    out.chars[--at] = value < 0 ? '-' : ' ';
    out.start = at;
    return out;
}

// Where the cursor stands on an 80-column console, as far as the program's
// own output tells.
class ConsoleColumns {
public:
    static constexpr std::size_t kWidth = 80;

    // Whether a text of `length` bytes must start on a new line first.
    constexpr bool needs_new_line(std::size_t length) const
    {
        return column_ != 0 && column_ + length > kWidth;
    }
    constexpr void advance(std::size_t length) { column_ = (column_ + length) % kWidth; }
    constexpr void line_ended() { column_ = 0; }
    constexpr std::size_t column() const { return column_; }

private:
    std::size_t column_ = 0;
};

// hhhh:hhhh in upper-case hexadecimal: the high and low 16 bits of a
// location (a segment and offset on DOS).
constexpr std::array<char, 9> format_location(std::uint16_t high, std::uint16_t low)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::array<char, 9> out{};
    for (int i = 0; i < 4; ++i) {
        out[i] = kHex[(high >> (12 - 4 * i)) & 0xF];
        out[5 + i] = kHex[(low >> (12 - 4 * i)) & 0xF];
    }
    out[4] = ':';
    return out;
}

// The pieces of the fatal-error line between the failure text and the
// location: " in ", "module ", "TALVIKC", " ", " at address ".
inline constexpr std::string_view kFatalMiddle = " in module TALVIKC  at address ";
inline constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

}  // namespace talvikc::platform
