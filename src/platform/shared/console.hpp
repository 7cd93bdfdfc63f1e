// The console as shared/ builds it over the host's bytes: the 80-column
// rule and the print operations of platform.hpp, and the pieces of the
// failure report that the file layer prints.
#pragma once

#include <string_view>

#include "platform/platform.hpp"

namespace talvikc::platform {

void console_line_end();
void console_at_line_start();  // the screen was cleared

// The fatal-error line: a line end, the failure text, " in module TALVIKC
// at address ", the location, a line end.
void console_fatal_line(Failure failure, std::string_view location);

}  // namespace talvikc::platform
