// What the Unix and Windows programs say for --version beyond their own
// name and version: the copyright and licence notice. The address for bug
// reports that --help ends with is kBugAddress of version/version.hpp.
#pragma once

#include <string_view>

#include "version/version.hpp"

namespace talvikc {

inline constexpr std::string_view kVersionNotice[] = {
    "Copyright (C) 2026 The TALVIKC developers.",
    "License MIT: the LICENSE file that comes with the program.",
    "This is free software: you are free to change and redistribute it.",
    "There is NO WARRANTY, to the extent permitted by law.",
};

}  // namespace talvikc
