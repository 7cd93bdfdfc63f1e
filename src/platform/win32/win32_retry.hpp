// A file that another program holds for a moment: a virus scanner opens a
// file that was just written to check it, a sysop's editor or backup may
// hold one briefly, a byte-range lock of another node's PCBoard covers a
// record, and a file with a delete pending refuses every open until it is
// gone. Opens, deletes, reads and writes that meet such a refusal are
// tried again a few times before the run reports it, so that a hold of a
// moment never fails a call, and a wait that got past it is said in the
// log.
#pragma once

#include <windows.h>

#include <iterator>
#include <string_view>

#include "platform/shared/host.hpp"
#include "platform/win32/win32_calls.hpp"

namespace talvikc::platform::win32 {

// Waits between the tries: 1 s in all, enough for a scanner's look at a
// small file, short enough that a sysop at the console sees the report
// soon after.
inline constexpr DWORD kRetryWaits[] = {100, 200, 300, 400};

// The tries of one operation, the fall-backs of a binary open included, so
// that all of them wait no more than kRetryWaits in all.
struct RetryBudget {
    std::size_t waits_taken = 0;
};

// Whether a refusal may pass if tried again: a sharing or lock violation
// always; access denied where `name` (the file's wide name) is no
// read-only file and no directory, or where no name is given (a read or
// write of a handle that was granted the access). A read-only file is
// refused at once, so that a binary open falls back to reading alone
// without a wait.
inline bool may_pass(DWORD error, const wchar_t* name)
{
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
    if (error != ERROR_ACCESS_DENIED) return false;
    if (name == nullptr) return true;
    // A name without attributes may be a file whose delete is pending.
    const DWORD attributes = api.GetFileAttributesW(name);
    return attributes == INVALID_FILE_ATTRIBUTES ||
           (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Runs `attempt` (which gives its error, 0 for success) until it succeeds,
// meets a refusal that no wait passes, or the budget's waits are spent;
// gives the last error. A success after a wait is noted for the log under
// `subject`, the file as typed.
template <typename Attempt>
DWORD retry_while_held(Attempt attempt, std::string_view subject, const wchar_t* name, RetryBudget& budget)
{
    for (bool waited = false;; waited = true) {
        const DWORD error = attempt();
        if (error == 0 && waited) waited_for_file(subject);
        if (error == 0 || budget.waits_taken == std::size(kRetryWaits) || !may_pass(error, name)) return error;
        api.Sleep(kRetryWaits[budget.waits_taken++]);
    }
}

template <typename Attempt>
DWORD retry_while_held(Attempt attempt, std::string_view subject, const wchar_t* name)
{
    RetryBudget budget;
    return retry_while_held(attempt, subject, name, budget);
}

}  // namespace talvikc::platform::win32
