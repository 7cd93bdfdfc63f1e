// The console as both implementations share it: the 80-column rule and the
// print operations of platform.hpp, written once on top of the two things
// each host provides.
#pragma once

#include <string_view>

#include "platform/platform.hpp"

namespace talvikc::platform {

// Provided by each implementation: bytes to standard output as they are,
// and the host's console line end.
void console_write(std::string_view bytes);
extern const std::string_view kConsoleLineEnd;

// Provided by console.cpp for the implementations.
void console_line_end();
void console_at_line_start();  // the screen was cleared

// The fatal-error line: a line end, the failure text, " in module TALVIKC
// at address ", the location, a line end.
void console_fatal_line(Failure failure, std::string_view location);

}  // namespace talvikc::platform
