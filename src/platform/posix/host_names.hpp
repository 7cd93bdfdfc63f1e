// DOS-style names on a POSIX file system: '\' and '/' both separate
// directories, a drive letter is refused, a trailing dot ends a name with
// an empty extension (USERS. is USERS), and since the command tail arrives
// upper-cased every component is found without regard to case:
//   1. the whole name as given, by one stat;
//   2. the whole name in lower case, by one stat;
//   3. only then component by component, each as given, in lower case, and
//      last by a scan of its directory (the first match in byte order).
// Each name is resolved at most once per run: what it resolved to is kept
// until the program creates or deletes a file.
//
// A whole name's lookup gives what the host refused (a directory that
// cannot be read, a path too long) as its result, so that a tool can use
// it without ending; the directory searches end the run through fail().
// A name that is simply not there is a result, not a failure.
#pragma once

#include <sys/stat.h>

#include <climits>
#include <cstddef>
#include <string_view>

#include "platform/platform.hpp"

namespace talvikc::platform::posix {

// A name as found on the host. No initializers: the names a run resolves
// are kept in static memory, which starts as zeros at no cost.
struct HostName {
    enum class State : std::uint8_t {
        NoPath,   // a directory on the way is missing or is no directory
        Found,    // path names an existing entry; info is its stat
        Missing,  // the directory exists, the entry does not; path is where
                  // it would be created, its last component as given
        Refused,  // the host refused the lookup: failure says how
    };
    State state;
    Failure failure;
    int error;  // Refused: the errno value behind failure, or 0 (path: what was refused)
    const char* reason;  // Refused: the reason in words where no errno value stands behind it, or null
    char path[PATH_MAX];
    struct stat info;
};

// Resolves a whole name. A drive letter is refused as DeviceUnavailable,
// an empty last component or a wildcard in it as BadFileName. The result
// stays valid until the next call.
const HostName& find_host_name(std::string_view name);

// The same for the platform: a refusal ends the run with its failure.
const HostName& find_host_name_or_fail(std::string_view name);

// The program made or removed a file: what was resolved may be out of date.
void forget_host_names();

// The directory part of a name, resolved, and its last component as given
// (possibly empty, possibly a pattern).
struct HostDirectory {
    char path[PATH_MAX];  // "." for the current directory
    std::string_view last;
};

// False when a directory on the way is missing or is no directory.
bool find_host_directory(std::string_view name, HostDirectory& out);

// Calls visit(entry_path, context) for every visible file of `dir` whose
// name matches dir.last as a wildcard pattern (an empty one matches all),
// stopping when visit returns false. A directory that cannot be read is
// PathFileAccessError.
using EntryVisitor = bool (*)(const char* entry_path, void* context);
void for_each_match(const HostDirectory& dir, EntryVisitor visit, void* context);

// Whether a directory entry counts as a file for the program: a regular
// file (links followed) whose name does not begin with '.', which is how a
// POSIX host marks a file hidden.
bool is_visible_file(std::string_view entry_name, const struct stat& info);

// Case-insensitive DOS-style wildcard match: '*' any run of characters, '?'
// any one character, and a pattern ending in ".*" also matches a name that
// has no dot (so "*.*" matches every name).
bool wildcard_match(std::string_view pattern, std::string_view name);

// The last component of a name, as DOS reads it (USERS. is USERS); empty
// for a name that ends in a separator.
std::string_view last_component(std::string_view name);

// Whether a last component holds a wildcard.
constexpr bool has_wildcard(std::string_view component)
{
    return component.find_first_of("*?") != std::string_view::npos;
}

// Failure text for an errno value of a file operation.
Failure failure_from_errno(int error);

}  // namespace talvikc::platform::posix
