// Hand-over from the host's main() to the platform layer.
#pragma once

#include <string_view>

namespace talvikc::platform::posix {

// The program's name in every note and in its own help.
inline constexpr std::string_view kProgramName = "talvikc";

// Keeps the arguments from which command_tail() forms the tail.
void start(int argc, char** argv);

}  // namespace talvikc::platform::posix
