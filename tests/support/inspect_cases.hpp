// The inspector's table of cases: small fixtures, the arguments, and what
// the Unix inspector shows for them. The Unix tier checks it as it
// stands; the Windows tier runs the Windows inspector on the same cases.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "support/fixtures.hpp"

namespace talvikc::e2e {

struct InspectCase {
    const char* name;
    std::vector<BoardFile> files;
    std::vector<std::string> arguments;
    int exit_code;
    std::string output;  // exact standard output, or empty for "not checked"
    std::string error;   // a text standard error must hold, or empty for none at all
};

void PrintTo(const InspectCase& c, std::ostream* out);

extern const std::span<const InspectCase> kInspectCases;

}  // namespace talvikc::e2e
