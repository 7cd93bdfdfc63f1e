// Text of outside origin on a console: a caller's name and city, which
// callers type and PCBoard stores in the DOS code page (437), and names
// that a user typed. A console shows such text, never obeys it: the DOS
// screen's own characters for every byte of the first, and the control
// bytes of the second escaped. Pure: no platform.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/ascii_case.hpp"

namespace talvikc::platform {

// The character that the DOS screen draws for each byte, as Unicode: the
// glyphs of code page 437, controls included (01h is U+263A, 1Bh U+2190,
// 7Fh U+2302); 00h draws as a blank.
inline constexpr std::array<char16_t, 256> kCp437Glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The bytes a DOS console driver (and ANSI.SYS behind it) acts on rather
// than draws: the C0 controls and DEL.
constexpr bool is_control_byte(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// A character set a terminal shows, as far as the program tells them apart.
enum class Charset : std::uint8_t { Ascii, Latin1, Utf8 };

// One character in `charset`: its bytes in `out` (at most 3), and how many;
// a character the charset lacks becomes '?'.
constexpr std::size_t encode_character(char16_t c, Charset charset, char* out)
{
    if (c < 0x80 || (charset == Charset::Latin1 && c < 0x100)) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (charset != Charset::Utf8) {
        out[0] = '?';
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | c >> 6);
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | c >> 12);
    out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
}

// The charset a locale's name gives (LC_ALL, LC_CTYPE or LANG, the first
// that is set): "en_US.UTF-8", "de_DE.utf8", "de_DE.ISO-8859-1",
// "C". Any other, or none, is taken as ASCII.
constexpr Charset charset_of_locale(std::string_view name)
{
    const std::size_t dot = name.find('.');
    std::string_view code = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    code = code.substr(0, code.find('@'));
    char letters[16] = {};
    std::size_t n = 0;
    for (const char c : code)
        if (c != '-' && c != '_' && n < sizeof letters) letters[n++] = to_lower(c);
    const std::string_view folded(letters, n);
    if (folded == "utf8") return Charset::Utf8;
    if (folded == "iso88591" || folded == "latin1") return Charset::Latin1;
    return Charset::Ascii;
}

// Whether byte `at` of typed text must be escaped on a terminal: a C0
// control or DEL, and where `c1` (a terminal that may read C1 controls),
// a byte from 80h to 9Fh that is no part of a UTF-8 character from U+00A0
// on, and the lead byte C2h of one from U+0080 to U+009F (UTF-8's C1).
constexpr bool must_escape(std::string_view text, std::size_t at, bool c1)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t b = byte(at);
    if (is_control_byte(b)) return true;
    if (!c1) return false;
    const auto is_c1 = [](std::uint8_t x) { return x >= 0x80 && x <= 0x9F; };
    if (b == 0xC2) return at + 1 < text.size() && is_c1(byte(at + 1));
    if (!is_c1(b)) return false;
    // A continuation byte: part of a character when a lead byte (C2h to
    // F4h) stands before its run of continuation bytes, close enough.
    std::size_t lead = at;
    while (lead > 0 && at - lead < 3 && (byte(lead - 1) & 0xC0) == 0x80) --lead;
    if (lead == 0) return true;
    const std::uint8_t first = byte(lead - 1);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (first < 0xC2 || first > 0xF4 || length == 0 || at - (lead - 1) >= length) return true;
    return first == 0xC2;  // U+0080 to U+009F
}

// "\033": a backslash and three octal digits, as coreutils quote a byte.
constexpr std::array<char, 4> octal_escape(std::uint8_t byte)
{
    return {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + (byte >> 3 & 7)),
            static_cast<char>('0' + (byte & 7))};
}

// Hands `text` to `put` in pieces, each byte that must_escape names as its
// octal escape, the rest as it is.
template <typename Put>
constexpr void put_escaped(std::string_view text, bool c1, Put put)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (must_escape(text, at, c1)) {
            const std::array<char, 4> escaped = octal_escape(static_cast<std::uint8_t>(text[at]));
            put(std::string_view(escaped.data(), escaped.size()));
        } else {
            put(std::string_view(text.data() + at, 1));
        }
    }
}

}  // namespace talvikc::platform
