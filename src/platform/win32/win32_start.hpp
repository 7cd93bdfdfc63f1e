// Hand-over from the host's main() to the platform layer.
#pragma once

namespace talvikc::platform::win32 {

// Readies the layer before the program runs: no dialog for a drive that is
// not ready (the run reports it instead), and the command line read.
void start();

}  // namespace talvikc::platform::win32
