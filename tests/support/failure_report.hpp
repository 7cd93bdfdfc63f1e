// The failure report that ends a failed run, as both programs print it: a
// line end, one of the failure texts, " in module TALVIKC  at address ",
// the location as hhhh:hhhh, a line end. Built from the program's own
// table of texts, so that every tier matches the same report.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace talvikc::e2e {

// The report of `text`, with the location XXXX:XXXX as the consoles are
// compared (see compare_console).
std::string fatal(const std::string& text);

// Which failure a console ends with (LF or CR LF line ends), if it ends
// with a well-formed report.
std::optional<platform::Failure> reported_failure(std::string_view console);

}  // namespace talvikc::e2e
