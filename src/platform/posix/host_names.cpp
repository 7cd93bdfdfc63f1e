// Finding DOS-style names on a POSIX file system.
#include "platform/posix/host_names.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix/failure_note.hpp"
#include "platform/posix/system_calls.hpp"
#include "platform/shared/host.hpp"
#include "text/ascii_case.hpp"

namespace talvikc::platform::posix {
namespace {

constexpr bool is_separator(char c) { return c == '/' || c == '\\'; }

constexpr char lower(char c) { return to_lower(c); }

bool equal_but_for_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Why a name with a drive letter is refused, for the note.
constexpr const char* kNoDrives = "a drive letter names no drive on this host: give the path as the host names it";

bool has_drive_letter(std::string_view name)
{
    return name.size() >= 2 && name[1] == ':' && lower(name[0]) >= 'a' && lower(name[0]) <= 'z';
}

bool has_upper_case(std::string_view text)
{
    for (const char c : text)
        if (is_upper(c)) return true;
    return false;
}

// A component as DOS reads it: a trailing dot ends a name with an empty
// extension, so USERS. names USERS. "." and ".." stay what they are.
std::string_view dos_component(std::string_view component)
{
    if (component.size() > 1 && component.back() == '.' && component != "..") component.remove_suffix(1);
    return component;
}

// The components of a name, in order, each by dos_component; repeated
// separators give no empty components.
class Components {
public:
    explicit Components(std::string_view text) : text_(text) {}
    bool next(std::string_view& component)
    {
        while (at_ < text_.size() && is_separator(text_[at_])) ++at_;
        if (at_ == text_.size()) return false;
        std::size_t end = at_;
        while (end < text_.size() && !is_separator(text_[end])) ++end;
        component = dos_component(text_.substr(at_, end - at_));
        at_ = end;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// A host path being built in a PATH_MAX buffer.
class PathBuffer {
public:
    explicit PathBuffer(char* buffer) : buffer_(buffer) { buffer_[0] = '\0'; }
    std::size_t length() const { return length_; }
    const char* c_str() const { return buffer_; }
    // "." while nothing is in it: the current directory.
    const char* directory() const { return length_ == 0 ? "." : buffer_; }
    void root()
    {
        buffer_[0] = '/';
        buffer_[1] = '\0';
        length_ = 1;
    }
    // Appends one component, in lower case if asked; BadFileName when the
    // path would not fit the host's limit.
    void append(std::string_view component, bool lower_case = false)
    {
        const bool needs_slash = length_ > 0 && buffer_[length_ - 1] != '/';
        if (length_ + needs_slash + component.size() + 1 > PATH_MAX) fail(Failure::BadFileName);
        if (needs_slash) buffer_[length_++] = '/';
        for (const char c : component) buffer_[length_++] = lower_case ? lower(c) : c;
        buffer_[length_] = '\0';
    }
    void cut(std::size_t length)
    {
        length_ = length;
        buffer_[length_] = '\0';
    }

private:
    char* buffer_;
    std::size_t length_ = 0;
};

// What the host refused in one lookup, if anything: the lookup stops at
// the first refusal and gives it as its result.
struct Lookup {
    bool refused = false;
    Failure failure{};
    int error = 0;                 // the errno value behind it, or 0
    const char* reason = nullptr;  // in words, where no errno value stands behind it
    char path[PATH_MAX] = "";      // what the host refused to look at

    // Notes the first refusal; false, for the caller to give back.
    bool refuse(Failure why, std::string_view refused_path = "", int errno_value = 0, const char* words = nullptr)
    {
        if (!refused) {
            failure = why;
            error = errno_value;
            reason = words;
            const std::size_t length = std::min(refused_path.size(), sizeof path - 1);
            std::memcpy(path, refused_path.data(), length);
            path[length] = '\0';
        }
        refused = true;
        return false;
    }
};

// stat() for a lookup: true when the entry is there; false when it or a
// directory on the way is not, or when the host refused (see Lookup).
bool stat_if_there(Lookup& lookup, const char* path, struct stat& info)
{
    if (sys_stat(path, &info) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return lookup.refuse(failure_from_errno(errno), path, errno);
}

// Scans the directory `dir` for an entry equal to `component` but for
// case; the first in byte order wins. False when there is none.
bool find_case_variant(Lookup& lookup, const char* dir, std::string_view component, char (&found)[NAME_MAX + 1])
{
    DIR* stream = sys_opendir(dir);
    if (stream == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        return lookup.refuse(failure_from_errno(errno), dir, errno);
    }
    bool any = false;
    while (const dirent* entry = sys_readdir(stream)) {
        if (!equal_but_for_case(entry->d_name, component)) continue;
        if (!any || std::strcmp(entry->d_name, found) < 0) {
            std::strcpy(found, entry->d_name);
            any = true;
        }
    }
    // A read that failed is no end of the directory: the entry may be there.
    const int error = errno;
    sys_closedir(stream);
    if (error != 0) return lookup.refuse(failure_from_errno(error), dir, error);
    return any;
}

// Which spelling of a component found its entry.
enum class Match : std::uint8_t { None, AsGiven, LowerCase, Scanned };

// Which spellings of a component a lookup still has to try.
struct Spellings {
    bool as_given = true;
    bool lower_case = true;
};

// Resolves one component below `path`: as given, in lower case, then by a
// scan. On a match the path is longer and `info` is the entry's stat; on
// None the path is unchanged: the directory has no such entry.
Match resolve_component(Lookup& lookup, PathBuffer& path, std::string_view component, struct stat& info,
                        Spellings tries)
{
    const std::size_t parent = path.length();
    if (tries.as_given) {
        path.append(component);
        if (stat_if_there(lookup, path.c_str(), info)) return Match::AsGiven;
        path.cut(parent);
        if (lookup.refused) return Match::None;
    }
    if (tries.lower_case && has_upper_case(component)) {
        path.append(component, true);
        if (stat_if_there(lookup, path.c_str(), info)) return Match::LowerCase;
        path.cut(parent);
        if (lookup.refused) return Match::None;
    }
    char variant[NAME_MAX + 1];
    if (!find_case_variant(lookup, path.directory(), component, variant)) return Match::None;
    path.append(variant);
    if (stat_if_there(lookup, path.c_str(), info)) return Match::Scanned;
    path.cut(parent);
    return Match::None;
}

// Resolves the directory components of a name into `path`. False when one
// is missing or is no directory. `as_whole` tells which whole-name
// spellings the path so far agrees with: a last component tried in such a
// spelling would repeat a stat already made.
bool resolve_directories(Lookup& lookup, std::string_view directories, bool absolute, PathBuffer& path,
                         Spellings& as_whole)
{
    if (absolute) path.root();
    Components components(directories);
    for (std::string_view component; components.next(component);) {
        struct stat info;
        const Match match = resolve_component(lookup, path, component, info, {});
        if (match == Match::None || !S_ISDIR(info.st_mode)) return false;
        as_whole.as_given = as_whole.as_given && match == Match::AsGiven;
        as_whole.lower_case = as_whole.lower_case && (match == Match::LowerCase ||
                                                (match == Match::AsGiven && !has_upper_case(component)));
    }
    return true;
}

// The whole name as one host path: separators as '/', each component by
// the trailing-dot rule, in lower case if asked.
void whole_spelling(std::string_view name, bool lower_case, PathBuffer& path)
{
    if (!name.empty() && is_separator(name[0])) path.root();
    Components components(name);
    for (std::string_view component; components.next(component);) path.append(component, lower_case);
}

std::size_t last_start(std::string_view name)
{
    std::size_t start = name.size();
    while (start > 0 && !is_separator(name[start - 1])) --start;
    return start;
}

void resolve(Lookup& lookup, std::string_view name, HostName& out)
{
    // 1 and 2: the whole name by one stat, as given and in lower case.
    PathBuffer path(out.path);
    whole_spelling(name, false, path);
    if (stat_if_there(lookup, out.path, out.info)) {
        out.state = HostName::State::Found;
        return;
    }
    if (lookup.refused) return;
    if (has_upper_case(name)) {
        PathBuffer lowered(out.path);
        whole_spelling(name, true, lowered);
        if (stat_if_there(lookup, out.path, out.info)) {
            out.state = HostName::State::Found;
            return;
        }
        if (lookup.refused) return;
    }
    // 3: component by component, without the spellings already tried.
    const std::size_t start = last_start(name);
    PathBuffer walk(out.path);
    Spellings as_whole;
    if (!resolve_directories(lookup, name.substr(0, start), !name.empty() && is_separator(name[0]), walk, as_whole)) {
        out.state = HostName::State::NoPath;
        return;
    }
    const std::string_view last = dos_component(name.substr(start));
    if (resolve_component(lookup, walk, last, out.info, {!as_whole.as_given, !as_whole.lower_case}) != Match::None) {
        out.state = HostName::State::Found;
        return;
    }
    walk.append(last);
    out.state = HostName::State::Missing;
}

// The names resolved in this run, with what they resolved to.
struct Remembered {
    char name[256];
    std::size_t length;
    bool used;
    HostName host;
};
Remembered remembered[8];
std::size_t next_to_replace = 0;

}  // namespace

std::string_view last_component(std::string_view name) { return dos_component(name.substr(last_start(name))); }

const HostName& find_host_name(std::string_view name)
{
    for (const Remembered& r : remembered)
        if (r.used && std::string_view(r.name, r.length) == name) return r.host;
    Remembered& slot = remembered[next_to_replace];
    next_to_replace = (next_to_replace + 1) % std::size(remembered);
    slot.used = false;
    Lookup lookup;
    const std::string_view last = last_component(name);
    if (has_drive_letter(name)) lookup.refuse(Failure::DeviceUnavailable, as_typed(name), 0, kNoDrives);
    else if (last.empty() || has_wildcard(last)) lookup.refuse(Failure::BadFileName);
    // A host path is never longer than the name and a leading '/'.
    else if (name.size() + 2 > PATH_MAX) lookup.refuse(Failure::BadFileName);
    else resolve(lookup, name, slot.host);
    if (lookup.refused) {
        slot.host.state = HostName::State::Refused;
        slot.host.failure = lookup.failure;
        slot.host.error = lookup.error;
        slot.host.reason = lookup.reason;
        std::strcpy(slot.host.path, lookup.path);
        return slot.host;  // not kept: a later try may be let through
    }
    if (name.size() <= sizeof slot.name) {  // a longer name is resolved each time
        std::memcpy(slot.name, name.data(), name.size());
        slot.length = name.size();
        slot.used = true;
    }
    return slot.host;
}

const HostName& find_host_name_or_fail(std::string_view name)
{
    const HostName& host = find_host_name(name);
    if (host.state == HostName::State::Refused && host.reason != nullptr)
        fail_because(host.path, host.reason, host.failure);
    if (host.state == HostName::State::Refused) fail_on(host.path, host.error, host.failure);
    return host;
}

void forget_host_names()
{
    for (Remembered& r : remembered) r.used = false;
}

bool find_host_directory(std::string_view name, HostDirectory& out)
{
    if (has_drive_letter(name)) fail_because(as_typed(name), kNoDrives, Failure::DeviceUnavailable);
    const std::size_t start = last_start(name);
    out.last = name.substr(start);
    PathBuffer path(out.path);
    Spellings as_whole;
    // A directory that the host refuses to look at is as good as missing
    // here: the search finds nothing in it.
    Lookup lookup;
    if (!resolve_directories(lookup, name.substr(0, start), !name.empty() && is_separator(name[0]), path, as_whole))
        return false;
    if (path.length() == 0) std::strcpy(out.path, ".");
    return true;
}

void for_each_match(const HostDirectory& dir, EntryVisitor visit, void* context)
{
    DIR* stream = sys_opendir(dir.path);
    if (stream == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) return;  // gone since it was resolved: no match
        fail_on(dir.path, errno);
    }
    char entry_path[PATH_MAX];
    PathBuffer path(entry_path);
    path.append(dir.path);
    const std::size_t dir_length = path.length();
    const std::string_view pattern = dos_component(dir.last);
    bool stopped = false;
    while (const dirent* entry = sys_readdir(stream)) {
        if (entry->d_name[0] == '.') continue;
        if (!pattern.empty() && !wildcard_match(pattern, entry->d_name)) continue;
        path.cut(dir_length);
        path.append(entry->d_name);
        struct stat info;
        if (sys_stat(entry_path, &info) != 0 || !is_visible_file(entry->d_name, info)) continue;
        if (!visit(entry_path, context)) {
            stopped = true;
            break;
        }
    }
    // A read that failed is no end of the directory.
    const int error = stopped ? 0 : errno;
    sys_closedir(stream);
    if (error != 0) fail_on(dir.path, error);
}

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

}  // namespace talvikc::platform::posix
