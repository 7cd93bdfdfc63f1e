// Texts that the program shows or logs as one text but writes down as
// pieces: a fixed text, a path, another fixed text. Pure: no platform.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace talvikc {

// One piece of a text. A piece made from a string literal takes its length
// from the literal's type, so no length is counted at run time.
struct TextPiece {
    template <std::size_t N>
    constexpr TextPiece(const char (&literal)[N]) : text(literal, N - 1)
    {
    }
    constexpr TextPiece(std::string_view view) : text(view) {}
    std::string_view text;
};
using TextPieces = std::initializer_list<TextPiece>;

// A text joined from literals or constant character arrays when the program
// is compiled: "Version  - " and kVersion become one text, passed on as one
// literal rather than as pieces.
template <std::size_t N>
struct JoinedText {
    char text[N];  // NUL-terminated
    constexpr std::string_view view() const { return {text, N - 1}; }
};

template <std::size_t... N>
constexpr JoinedText<(N + ...) - sizeof...(N) + 1> join_texts(const char (&... parts)[N])
{
    JoinedText<(N + ...) - sizeof...(N) + 1> out{};
    std::size_t at = 0;
    ((std::copy_n(parts, N - 1, out.text + at), at += N - 1), ...);
    return out;
}

}  // namespace talvikc
