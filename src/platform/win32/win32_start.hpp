// Hand-over from the host's main() to the platform layer.
#pragma once

#include <string_view>

namespace talvikc::platform::win32 {

// The program's name in every note and in its own help.
inline constexpr std::string_view kProgramName = "talvikcw";

// Readies the layer before the program runs: no dialog for a drive that is
// not ready (the run reports it instead), and the command line read.
void start();

}  // namespace talvikc::platform::win32
