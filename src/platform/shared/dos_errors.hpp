// DOS error codes, as TALVIKC reports them. Win32 keeps DOS's numbers for
// the same errors (2 to 53h: file and path not found, too many open files,
// access denied, invalid handle, no such drive, not ready, sharing and lock
// violations, a failed call), so the DOS and Windows layers share this map.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace talvikc::platform {

constexpr Failure failure_from_dos(std::uint16_t error)
{
    switch (error) {
    case 0x02: case 0x12: return Failure::FileNotFound;  // file not found, no more files
    case 0x03: return Failure::PathNotFound;
    case 0x04: return Failure::TooManyFiles;
    case 0x06: return Failure::BadFileNameOrNumber;       // invalid handle
    case 0x0F: case 0x15: case 0x53: return Failure::DeviceUnavailable;  // no drive, not ready, failed
    case 0x20: case 0x21: return Failure::PermissionDenied;  // sharing or lock violation
    default: return Failure::PathFileAccessError;          // access denied and every other refusal
    }
}

}  // namespace talvikc::platform
