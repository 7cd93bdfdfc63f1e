// A file that another program holds for a moment: a virus scanner opens a
// file that was just written to check it, and a sysop's editor or backup
// may hold one briefly. Opens and deletes that meet a sharing or lock
// violation are tried again a few times before the run reports it.
#pragma once

#include <windows.h>

#include <iterator>

#include "platform/win32/win32_calls.hpp"

namespace talvikc::platform::win32 {

// Waits between the tries: 1 s in all, enough for a scanner's look at a
// small file, short enough that a sysop at the console sees the report
// soon after.
inline constexpr DWORD kRetryWaits[] = {100, 200, 300, 400};

constexpr bool held_by_another(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Runs `attempt` (which gives its error, 0 for success) until it succeeds,
// fails otherwise, or has waited kRetryWaits; gives the last error.
template <typename Attempt>
DWORD retry_while_held(Attempt attempt)
{
    for (std::size_t tries = 0;; ++tries) {
        const DWORD error = attempt();
        if (!held_by_another(error) || tries == std::size(kRetryWaits)) return error;
        api.Sleep(kRetryWaits[tries]);
    }
}

}  // namespace talvikc::platform::win32
