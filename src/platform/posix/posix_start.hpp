// Hand-over from the host's main() to the platform layer.
#pragma once

#include <string_view>

#include "platform/platform.hpp"

namespace talvikc::platform::posix {

// The program's name in every note and in its own help.
inline constexpr std::string_view kProgramName = "talvikc";

// Keeps the arguments from which command_tail() forms the tail.
void start(int argc, char** argv);

// A name found as the program finds it (in any letter case, with \ or /),
// for the tools, which must find the files that talvikc finds: Found with
// its path on disk (valid until the next call) and whether it is a
// directory; Missing; or Refused with the failure the lookup met.
struct FoundName {
    enum class State : std::uint8_t { Found, Missing, Refused } state;
    const char* path;
    bool directory;
    Failure failure;
};
FoundName find_name(std::string_view name);

}  // namespace talvikc::platform::posix
