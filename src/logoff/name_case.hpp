// The mixed case that the logoff run gives the caller's name and city
// before they are shown and written: "JOHN SMITH" becomes "John Smith",
// "DALLAS, TX" becomes "Dallas, TX".
#pragma once

#include <cstddef>
#include <span>

#include "records/user_record.hpp"
#include "text/ascii_case.hpp"

namespace talvikc {

// Only the ASCII letters change case (text/ascii_case.hpp); every other
// byte stays as it is.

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
