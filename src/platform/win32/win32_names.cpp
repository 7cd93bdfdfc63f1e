// Names, directory searches and deletes on Windows.
#include "platform/win32/win32_names.hpp"

#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "platform/platform.hpp"
#include "platform/shared/drive_check.hpp"
#include "platform/shared/host.hpp"
#include "platform/win32/win32_calls.hpp"
#include "platform/win32/win32_notes.hpp"
#include "platform/win32/win32_retry.hpp"

namespace talvikc::platform::win32 {

const wchar_t* wide_name(std::string_view name, wchar_t* out, std::string_view suffix)
{
    const int room = kWideNameRoom - 1 - static_cast<int>(suffix.size());
    int length = 0;
    if (!name.empty()) {
        length = api.MultiByteToWideChar(CP_OEMCP, 0, name.data(), static_cast<int>(name.size()), out, room);
        if (length <= 0) fail_on(as_typed(name), api.GetLastError(), Failure::BadFileName);
    }
    for (const char c : suffix) out[length++] = static_cast<wchar_t>(c);
    out[length] = L'\0';
    return out;
}

void check_drive(std::string_view name)
{
    check_drive_of(
        name,
        [](char letter) {
            const wchar_t root[] = {static_cast<wchar_t>(static_cast<unsigned char>(letter)), L':', L'\\', L'\0'};
            return api.GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
        },
        [&] { fail_on(as_typed(name), ERROR_INVALID_DRIVE, Failure::DeviceUnavailable); });
}

int oem_text(const wchar_t* text, int length, char* out, int room)
{
    BOOL lost = FALSE;
    const int n = api.WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, text, length, out, room, nullptr, &lost);
    if (n <= 0 && length != 0) return kConversionFailed;
    return lost ? kNoOemByte : n;
}

namespace {

wchar_t lookup_name[kWideNameRoom];
WIN32_FIND_DATAW find_data;

// Not files for the program: what DOS does not match either.
constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_DEVICE;

bool ends_in_separator(std::string_view name)
{
    return name.empty() || name.back() == '\\' || name.back() == '/' || name.back() == ':';
}

// The directory part of a name, up to and with its last separator.
std::size_t directory_length(std::string_view name)
{
    const std::size_t at = name.find_last_of("\\/:");
    return at == std::string_view::npos ? 0 : at + 1;
}

// Starts a search for `name`, an empty last component matching every
// file. Gives the search handle, or INVALID_HANDLE_VALUE with the error
// in `error`.
HANDLE first_match(std::string_view name, DWORD& error)
{
    check_drive(name);
    wide_name(name, lookup_name, ends_in_separator(name) ? "*" : "");
    const HANDLE search =
        api.FindFirstFileExW(lookup_name, FindExInfoStandard, &find_data, FindExSearchNameMatch, nullptr, 0);
    error = search == INVALID_HANDLE_VALUE ? api.GetLastError() : 0;
    return search;
}

bool no_match(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES; }

// Whether a search that Windows refused as a bad name went through a file
// on the way ("USERS\USERS"), which is a missing directory as on DOS,
// rather than a name that is malformed itself.
bool through_a_file(std::string_view name)
{
    for (std::size_t end = directory_length(name); end > 1; end = directory_length(name.substr(0, end - 1))) {
        const std::string_view directory = name.substr(0, end - 1);
        if (directory.back() == ':') return false;  // the drive's current directory
        const DWORD attributes = api.GetFileAttributesW(wide_name(directory, lookup_name));
        if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    return false;
}

}  // namespace
}  // namespace talvikc::platform::win32

namespace talvikc::platform::host {

using win32::api;

bool find_host_files(std::string_view name, MatchVisitor visit, void* context)
{
    DWORD error = 0;
    const HANDLE search = win32::first_match(name, error);
    if (search == INVALID_HANDLE_VALUE) {
        if (win32::no_match(error)) return true;
        if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) return false;
        if (error == ERROR_INVALID_NAME && win32::through_a_file(name)) return false;
        win32::fail_on(as_typed(name), error);
    }
    // Each match is named by the directory part of the name and the name
    // the search gives, or its short name where the long one has a
    // character that the OEM code page lacks.
    // Room for the directory part of the longest name and for a found
    // name of MAX_PATH characters, each up to 3 bytes in the OEM code page.
    static char found[win32::kWideNameRoom + MAX_PATH * 3];
    const std::size_t directory = win32::directory_length(name);
    if (directory > win32::kWideNameRoom) win32::fail_on(as_typed(name), ERROR_FILENAME_EXCED_RANGE);
    std::copy_n(name.data(), directory, found);
    do {
        if ((win32::find_data.dwFileAttributes & win32::kNotAFile) != 0) continue;
        const int room = static_cast<int>(sizeof found - directory);
        int length = win32::oem_text(win32::find_data.cFileName, -1, found + directory, room);
        if (length == win32::kNoOemByte)
            length = win32::oem_text(win32::find_data.cAlternateFileName, -1, found + directory, room);
        if (length == win32::kConversionFailed)
            win32::fail_on(as_typed(name), api.GetLastError(), Failure::BadFileName);
        if (length <= 1) continue;  // no name that a DOS-style name can give
        if (!visit({found, directory + static_cast<std::size_t>(length - 1)}, context)) break;
    } while (api.FindNextFileW(search, &win32::find_data));
    api.FindClose(search);
    return true;
}

void delete_host_file(std::string_view found)
{
    win32::wide_name(found, win32::lookup_name);
    const DWORD error = win32::retry_while_held(
        [] { return api.DeleteFileW(win32::lookup_name) ? DWORD{0} : api.GetLastError(); }, as_typed(found),
        win32::lookup_name);
    if (error != 0) win32::fail_on(as_typed(found), error);
}

std::string_view not_found_reason(std::string_view name)
{
    DWORD error = 0;
    const HANDLE search = win32::first_match(name, error);
    if (search == INVALID_HANDLE_VALUE) {
        if (error == ERROR_INVALID_NAME && win32::through_a_file(name)) error = ERROR_PATH_NOT_FOUND;
        return win32::system_words(error);
    }
    const DWORD attributes = win32::find_data.dwFileAttributes;
    api.FindClose(search);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "a directory";
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return "a device, not a file";
    return "a hidden or system file";
}

std::string_view current_directory()
{
    static wchar_t wide[MAX_PATH];
    static char path[MAX_PATH * 3 + 1];
    const DWORD n = api.GetCurrentDirectoryW(MAX_PATH, wide);
    if (n == 0 || n >= MAX_PATH) return {};
    int length = win32::oem_text(wide, static_cast<int>(n), path, sizeof path - 1);
    if (length <= 0) return {};
    if (path[length - 1] != '\\') path[length++] = '\\';
    return {path, static_cast<std::size_t>(length)};
}

OtherNames other_names(std::string_view name)
{
    OtherNames names;
    win32::wide_name(name, win32::lookup_name);
    const DWORD attributes = api.GetFileAttributesW(win32::lookup_name);
    if (attributes == INVALID_FILE_ATTRIBUTES) return names;
    names.symbolic_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // No access asked: the count is the file's own, whoever holds it.
    const HANDLE file = api.CreateFileW(win32::lookup_name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return names;
    BY_HANDLE_FILE_INFORMATION info;
    if (api.GetFileInformationByHandle(file, &info)) names.links = info.nNumberOfLinks;
    api.CloseHandle(file);
    return names;
}

}  // namespace talvikc::platform::host
