// Hand-over from the host's main() to the platform layer.
#pragma once

namespace talvikc::platform::posix {

// Keeps the arguments from which command_tail() forms the tail.
void start(int argc, char** argv);

}  // namespace talvikc::platform::posix
