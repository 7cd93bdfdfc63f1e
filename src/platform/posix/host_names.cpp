// Finding DOS-style names on a POSIX file system.
#include "platform/posix/host_names.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/shared/host.hpp"

namespace talvikc::platform::posix {
namespace {

constexpr bool is_separator(char c) { return c == '/' || c == '\\'; }

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool equal_but_for_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool has_drive_letter(std::string_view name)
{
    return name.size() >= 2 && name[1] == ':' && lower(name[0]) >= 'a' && lower(name[0]) <= 'z';
}

// Appends `component` to the path held in buffer[0..length). False when the
// result would not fit PATH_MAX.
bool append_component(char* buffer, std::size_t& length, std::string_view component)
{
    const bool needs_slash = length > 0 && buffer[length - 1] != '/';
    if (length + needs_slash + component.size() + 1 > PATH_MAX) return false;
    if (needs_slash) buffer[length++] = '/';
    std::memcpy(buffer + length, component.data(), component.size());
    length += component.size();
    buffer[length] = '\0';
    return true;
}

// Scans directory `dir` (a NUL-terminated host path, empty for the current
// one) for an entry equal to `component` but for case; the first in byte
// order wins. False when there is none.
bool find_case_variant(const char* dir, std::string_view component, char (&found)[NAME_MAX + 1])
{
    DIR* stream = opendir(*dir ? dir : ".");
    if (stream == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        fail(failure_from_errno(errno));
    }
    bool any = false;
    while (const dirent* entry = readdir(stream)) {
        if (!equal_but_for_case(entry->d_name, component)) continue;
        if (!any || std::strcmp(entry->d_name, found) < 0) {
            std::strcpy(found, entry->d_name);
            any = true;
        }
    }
    closedir(stream);
    return any;
}

// Resolves one component below the path in buffer[0..length): the exact
// spelling first, then a case variant. True with the longer path in the
// buffer and its stat in `info`; false, with the buffer unchanged, when
// there is no such entry.
bool resolve_component(char* buffer, std::size_t& length, std::string_view component, struct stat& info)
{
    const std::size_t parent_length = length;
    if (!append_component(buffer, length, component)) fail(Failure::BadFileName);
    if (stat(buffer, &info) == 0) return true;
    int error = errno;
    if (error == ENOENT) {
        buffer[parent_length] = '\0';
        char variant[NAME_MAX + 1];
        length = parent_length;
        if (!find_case_variant(buffer, component, variant)) return false;
        append_component(buffer, length, variant);  // same length: fits
        if (stat(buffer, &info) == 0) return true;
        error = errno;
    }
    length = parent_length;
    buffer[length] = '\0';
    if (error == ENOENT || error == ENOTDIR) return false;
    fail(failure_from_errno(error));
}

}  // namespace

Failure failure_from_errno(int error)
{
    if (error == ENOENT) return Failure::FileNotFound;
    if (error == ENOTDIR) return Failure::PathNotFound;
    if (error == EBUSY || error == ETXTBSY || error == EAGAIN) return Failure::PermissionDenied;
    if (error == EMFILE || error == ENFILE) return Failure::TooManyFiles;
    if (error == ENAMETOOLONG || error == EINVAL || error == EILSEQ) return Failure::BadFileName;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) return Failure::DiskFull;
    return Failure::PathFileAccessError;
}

bool is_visible_file(std::string_view entry_name, const struct stat& info)
{
    return !entry_name.empty() && entry_name[0] != '.' && S_ISREG(info.st_mode);
}

bool wildcard_match(std::string_view pattern, std::string_view name)
{
    // Greedy match with one back-track point for the last '*'.
    std::size_t p = 0, n = 0, star = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_n;
        } else {
            break;
        }
    }
    if (n == name.size()) {
        while (p < pattern.size() && pattern[p] == '*') ++p;
        if (p == pattern.size()) return true;
    }
    // "NAME.*" also matches a NAME that has no extension at all.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return wildcard_match(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool find_host_directory(std::string_view name, HostDirectory& out)
{
    if (has_drive_letter(name)) fail(Failure::DeviceUnavailable);
    std::size_t last_start = name.size();
    while (last_start > 0 && !is_separator(name[last_start - 1])) --last_start;
    out.last = name.substr(last_start);

    std::size_t length = 0;
    out.path[0] = '\0';
    if (!name.empty() && is_separator(name[0])) {
        out.path[length++] = '/';
        out.path[length] = '\0';
    }
    std::size_t at = 0;
    while (at < last_start) {
        if (is_separator(name[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < last_start && !is_separator(name[end])) ++end;
        struct stat info;
        if (!resolve_component(out.path, length, name.substr(at, end - at), info) || !S_ISDIR(info.st_mode))
            return false;
        at = end;
    }
    if (length == 0) std::strcpy(out.path, ".");
    return true;
}

bool find_in_directory(const HostDirectory& dir, HostName& out)
{
    if (dir.last.empty() || has_wildcard(dir.last)) fail(Failure::BadFileName);
    // The current directory is searched as "." but named without it.
    std::size_t length = std::strcmp(dir.path, ".") == 0 ? 0 : std::strlen(dir.path);
    std::memcpy(out.path, dir.path, length);
    out.path[length] = '\0';
    if (resolve_component(out.path, length, dir.last, out.info)) return true;
    append_component(out.path, length, dir.last);  // fitted in resolve_component
    return false;
}

void for_each_match(const HostDirectory& dir, MatchVisitor visit, void* context)
{
    DIR* stream = opendir(dir.path);
    if (stream == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) return;  // gone since it was resolved: no match
        fail(failure_from_errno(errno));
    }
    char entry_path[PATH_MAX];
    const std::size_t dir_length = std::strlen(dir.path);
    while (const dirent* entry = readdir(stream)) {
        if (entry->d_name[0] == '.') continue;
        if (!dir.last.empty() && !wildcard_match(dir.last, entry->d_name)) continue;
        std::size_t length = dir_length;
        std::memcpy(entry_path, dir.path, length + 1);
        if (!append_component(entry_path, length, entry->d_name)) continue;
        struct stat info;
        if (stat(entry_path, &info) != 0 || !is_visible_file(entry->d_name, info)) continue;
        if (!visit(entry_path, context)) break;
    }
    closedir(stream);
}

}  // namespace talvikc::platform::posix
