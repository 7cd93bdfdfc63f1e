// The two options that every command of a Unix or Windows host answers,
// --help and --version, when one of them is the whole command line; any
// other command line is the program's own. One text for both hosts'
// programs, which differ only in their name and their manual.
#pragma once

#include <string_view>

namespace talvikc {

struct HostProgram {
    std::string_view name;        // as the user types it: "talvikc"
    std::string_view exit_words;  // "Exit status" or "Exit code (ERRORLEVEL)"
    std::string_view manual;      // where to read more: "talvikc(1)"
};

// Whether `option` is one of the two.
constexpr bool is_host_option(std::string_view option) { return option == "--help" || option == "--version"; }

// Shows the help or version text and ends the program with exit code 0.
[[noreturn]] void answer_host_option(const HostProgram& program, std::string_view option);

}  // namespace talvikc
