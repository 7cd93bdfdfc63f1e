// What the Unix host's programs say for --help and --version, beyond their
// own usage: where to report bugs, and the copyright and licence notice.
// One place, so that both programs and every manual give the same address.
#pragma once

#include <string_view>

namespace talvikc {

inline constexpr std::string_view kBugAddress = "maintainers@talvikc.invalid";

inline constexpr std::string_view kVersionNotice[] = {
    "Copyright (C) 2026 The TALVIKC developers.",
    "License MIT: the LICENSE file that comes with the program.",
    "This is free software: you are free to change and redistribute it.",
    "There is NO WARRANTY, to the extent permitted by law.",
};

}  // namespace talvikc
