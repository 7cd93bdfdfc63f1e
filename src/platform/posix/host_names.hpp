// DOS-style names on a POSIX file system: '\' and '/' both separate
// directories, a drive letter is refused, and since the command tail
// arrives upper-cased every component is found without regard to case:
// the exact spelling first, and only on a miss a scan of the directory.
#pragma once

#include <sys/stat.h>

#include <climits>
#include <cstddef>
#include <string_view>

#include "platform/platform.hpp"

namespace talvikc::platform::posix {

// A name as found on the host.
struct HostName {
    enum class State {
        Found,        // path names an existing entry; info holds its stat
        NoSuchEntry,  // the directory exists, the last component does not;
                      // path is where it would be created, spelled as given
        NoSuchPath,   // a directory on the way is missing or not a directory
        Refused,      // the host refused the lookup; failure says how
    };
    State state = State::Refused;
    Failure failure = Failure::PathFileAccessError;
    char path[PATH_MAX] = {};
    struct stat info = {};
};

// Whether a directory entry counts as a file for the program: a regular
// file (links followed) whose name does not begin with '.', which is how a
// POSIX host marks a file hidden.
bool is_visible_file(std::string_view entry_name, const struct stat& info);

// Case-insensitive DOS-style wildcard match: '*' any run of characters, '?'
// any one character, and a pattern ending in ".*" also matches a name that
// has no dot (so "*.*" matches every name).
bool wildcard_match(std::string_view pattern, std::string_view name);

// Splits off the last component of `name` and resolves the directory part.
// On success dir_path holds the host directory ("." for the current one)
// and `last` the last component as given (possibly empty).
struct HostDirectory {
    HostName::State state = HostName::State::Refused;
    Failure failure = Failure::PathFileAccessError;
    char path[PATH_MAX] = {};
    std::string_view last;
};
void find_host_directory(std::string_view name, HostDirectory& out);

// Looks up the last component (not empty, no wildcards) in a directory
// that find_host_directory found.
void find_in_directory(const HostDirectory& dir, HostName& out);

// Both steps for a whole name.
void find_host_name(std::string_view name, HostName& out);

// Calls visit(entry_path, context) for every visible file of `dir` whose
// name matches dir.last as a wildcard pattern (an empty one matches all),
// stopping when visit returns false. Gives 0 when the directory was read,
// else the errno value.
using MatchVisitor = bool (*)(const char* entry_path, void* context);
int for_each_match(const HostDirectory& dir, MatchVisitor visit, void* context);

// Whether a last component holds a wildcard.
constexpr bool has_wildcard(std::string_view component)
{
    return component.find_first_of("*?") != std::string_view::npos;
}

// Failure text for an errno value of a file operation.
Failure failure_from_errno(int error);

}  // namespace talvikc::platform::posix
