// The letter case of ASCII letters alone: a to z and A to Z change, every
// other byte stays as it is, whatever the code page. DOS upper-cases a
// command tail so, and PCBoard's names and cities are mixed so. Pure: no
// platform.
#pragma once

namespace talvikc {

constexpr char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace talvikc
