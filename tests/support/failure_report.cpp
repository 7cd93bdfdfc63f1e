// The failure report's matcher.
#include "support/failure_report.hpp"

#include <regex>

namespace talvikc::e2e {

std::string fatal(const std::string& text) { return "\n" + text + " in module TALVIKC  at address XXXX:XXXX\n"; }

std::optional<platform::Failure> reported_failure(std::string_view console)
{
    // The location must be hexadecimal digits, so this matches what a program prints but not the
    // output of fatal(), whose XXXX:XXXX holds no such digit.
    static const std::regex kReport("\r?\n([^\r\n]+) in module TALVIKC  at address [0-9A-F]{4}:[0-9A-F]{4}\r?\n$");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(console.begin(), console.end(), match, kReport)) return std::nullopt;
    // The index becomes the enum value, so kFailureTexts must stay in the order of
    // platform::Failure.
    for (std::size_t i = 0; i < std::size(platform::kFailureTexts); ++i)
        if (match[1].str() == platform::kFailureTexts[i]) return static_cast<platform::Failure>(i);
    return std::nullopt;
}

}  // namespace talvikc::e2e
