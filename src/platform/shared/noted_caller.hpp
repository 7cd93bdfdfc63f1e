// The location that a failure report names: the return address of the
// platform.hpp call in progress, noted by every entry point of shared/ as
// its first act, so that the report points into the caller, not into the
// platform.
#pragma once

#include <cstdint>

namespace talvikc::platform {

extern std::uintptr_t noted_caller;
#define TALVIKC_NOTE_CALLER() \
    (::talvikc::platform::noted_caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)))

}  // namespace talvikc::platform
