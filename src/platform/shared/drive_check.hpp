// The drive check of the hosts that have drives (DOS, Win32): a name whose
// second character is a colon names a drive by its first, and a drive that
// the host does not have is "Device unavailable", whatever the call that
// meets the name would have said. Header-only, for the OS layers, which ask
// their host and end the run with their own note.
#pragma once

#include <string_view>

namespace talvikc::platform {

// `has_drive(letter)` asks the host whether the drive is there;
// `refuse()` ends the run. Inlined where it is used, as on DOS a call of
// its own costs more than the test.
template <typename HasDrive, typename Refuse>
[[gnu::always_inline]] inline void check_drive_of(std::string_view name, HasDrive has_drive, Refuse refuse)
{
    if (name.size() >= 2 && name[1] == ':' && !has_drive(name[0])) refuse();
}

}  // namespace talvikc::platform
