// DOS-style names on a POSIX file system: '\' and '/' both separate
// directories, a drive letter is refused, and since the command tail
// arrives upper-cased every component is found without regard to case:
// the exact spelling first, and only on a miss a scan of the directory.
//
// A lookup that the host refuses ends the run through fail(); a name that
// is simply not there is a result, not a failure.
#pragma once

#include <sys/stat.h>

#include <climits>
#include <cstddef>
#include <string_view>

#include "platform/platform.hpp"

namespace talvikc::platform::posix {

// The directory part of a name, resolved on the host, and its last
// component as given (possibly empty).
struct HostDirectory {
    char path[PATH_MAX] = {};  // "." for the current directory
    std::string_view last;
};

// A whole name as found on the host.
struct HostName {
    char path[PATH_MAX] = {};  // the entry found, or where it would be created, spelled as given
    struct stat info = {};     // when found
};

// Whether a directory entry counts as a file for the program: a regular
// file (links followed) whose name does not begin with '.', which is how a
// POSIX host marks a file hidden.
bool is_visible_file(std::string_view entry_name, const struct stat& info);

// Case-insensitive DOS-style wildcard match: '*' any run of characters, '?'
// any one character, and a pattern ending in ".*" also matches a name that
// has no dot (so "*.*" matches every name).
bool wildcard_match(std::string_view pattern, std::string_view name);

// Whether a last component holds a wildcard.
constexpr bool has_wildcard(std::string_view component)
{
    return component.find_first_of("*?") != std::string_view::npos;
}

// Splits off the last component of `name` and resolves the directory part.
// False when a directory on the way is missing or is no directory. A drive
// letter is DeviceUnavailable, a path too long for the host BadFileName.
bool find_host_directory(std::string_view name, HostDirectory& out);

// Looks up the last component (not empty, no wildcard: else BadFileName)
// in a directory that find_host_directory found. True when it exists.
bool find_in_directory(const HostDirectory& dir, HostName& out);

// Calls visit(entry_path, context) for every visible file of `dir` whose
// name matches dir.last as a wildcard pattern (an empty one matches all),
// stopping when visit returns false.
using MatchVisitor = bool (*)(const char* entry_path, void* context);
void for_each_match(const HostDirectory& dir, MatchVisitor visit, void* context);

// Failure text for an errno value of a file operation.
Failure failure_from_errno(int error);

}  // namespace talvikc::platform::posix
