// The driver's view of the command tail: the switches, the run mode and
// the two paths. Pure: it only looks at the text it is given.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.hpp"

namespace talvikc {

enum class RunMode : std::uint8_t { Version, UsageError, LogonCapture, LogoffTransfer };

struct CommandLine {
    bool debug = false;  // /DEBUG: the run writes TALVIKC.LOG
    RunMode mode = RunMode::UsageError;  // LogonCapture when /IN is given
    std::string_view users_path;     // empty unless a blank was found
    std::string_view lastcall_path;  // may be empty: two blanks in a row
    std::string_view rest;           // the words after the two paths
};

// Whether `word` occurs in the tail as a switch: anywhere, or only where it
// begins a word (at the start or right after a blank) outside a path in
// double quotes.
bool contains_switch(std::string_view command_tail, std::string_view word,
                     platform::SwitchSearch search);

// Whether a word after the two paths is one of the switches /IN, /DEBUG
// and /VER as the host finds them; any other word does nothing.
bool is_switch_word(std::string_view word, platform::SwitchSearch search);

// The next word of `words` (separated by blanks) from byte `at` on that is
// none of the switches, with `at` moved past it; an empty one when there
// is no more.
std::string_view next_ignored_word(std::string_view words, std::size_t& at, platform::SwitchSearch search);

// The next word of `words` (separated by blanks) from byte `at` on, with
// `at` moved past it; an empty one between two blanks, and at the end.
std::string_view next_word(std::string_view words, std::size_t& at);

// A switch that a word holds after its first byte (/DEBUG in /IN/DEBUG),
// which a host whose switches begin words does not see; empty when there
// is none.
std::string_view switch_inside(std::string_view word);

// The first word is USERS's path, the second LASTCALL.FD's, each ending at
// a blank. Where switches begin words (a Unix or Windows host), a path may
// also stand in double quotes, blanks and all, as Windows programs take it
// and as the POSIX layer hands over an argument that holds a blank: it is
// the text between the quotes, and one left open runs to the end of the
// tail. DOS names hold no blanks, and there a quote is a byte of the path.
CommandLine parse_command_line(std::string_view command_tail, platform::SwitchSearch search);

}  // namespace talvikc
