// The tools on Windows: wide-character calls of KERNEL32 alone, names
// found by Windows itself, texts shown on a console as their characters
// (WriteConsoleW), and the template beside the tool, as the release
// archive lays it out.
#include <windows.h>

#include <string>

#include "host/tool_host.hpp"

namespace talvikc::tools {
namespace {

std::wstring wide(std::string_view text)
{
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string utf8(const wchar_t* text, int length)
{
    if (length <= 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

// Windows's own words for an error, without the line end and the full
// stop, as the Unix host's strerror gives its words.
std::string words_for(DWORD error)
{
    wchar_t message[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  message, sizeof message / sizeof message[0], nullptr);
    while (length > 0 && (message[length - 1] == L'\r' || message[length - 1] == L'\n' ||
                          message[length - 1] == L' ' || message[length - 1] == L'.'))
        --length;
    if (length == 0) return "error " + std::to_string(error);
    return utf8(message, static_cast<int>(length));
}

bool output_failed = false;
DWORD output_error = 0;

// A console gets the characters; anything else the UTF-8 bytes with CR LF
// line ends, as Windows's text files have them.
bool write_to(DWORD which, std::string_view text)
{
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    std::string bytes;
    for (const char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    DWORD mode = 0, done = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring characters = wide(bytes);
        for (std::size_t at = 0; at < characters.size(); at += done) {
            if (!WriteConsoleW(handle, characters.data() + at, static_cast<DWORD>(characters.size() - at), &done,
                               nullptr) || done == 0)
                return false;
        }
        return true;
    }
    for (std::size_t at = 0; at < bytes.size(); at += done) {
        if (!WriteFile(handle, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &done, nullptr)) return false;
        if (done == 0) {
            SetLastError(ERROR_DISK_FULL);  // nothing taken: no room for it
            return false;
        }
    }
    return true;
}

HANDLE handle_of(std::uintptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

bool write_out(std::string_view text)
{
    if (write_to(STD_OUTPUT_HANDLE, text)) return true;
    if (!output_failed) output_error = GetLastError();
    output_failed = true;
    return false;
}

bool write_error(std::string_view text) { return write_to(STD_ERROR_HANDLE, text); }

bool output_reached(std::string& error)
{
    if (!output_failed) return true;
    error = words_for(output_error);
    return false;
}

// Made once from Windows's own table of code page 437.
const std::array<std::string, 256>& cp437_characters()
{
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> characters;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char in = static_cast<char>(byte);
            wchar_t out[2];
            const int n = MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, &in, 1, out, 2);
            if (n > 0) characters[static_cast<std::size_t>(byte)] = utf8(out, n);
        }
        return characters;
    }();
    return table;
}

InputFile::~InputFile()
{
    if (handle_ != 0) CloseHandle(handle_of(handle_));
}

bool InputFile::open(const std::string& name, std::string& error)
{
    const std::wstring path = wide(name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = "Is a directory";
        return false;
    }
    // Shared for reading, writing and deleting: a node that runs meanwhile
    // is never held up by a look at its files.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = words_for(GetLastError());
        return false;
    }
    handle_ = reinterpret_cast<std::uintptr_t>(file);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        error = words_for(GetLastError());
        return false;
    }
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

bool InputFile::read(std::uint64_t offset, std::uint8_t* out, std::size_t size, std::string& error)
{
    std::fill(out, out + size, 0);
    if (offset >= size_) return true;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    if (ReadFile(handle_of(handle_), out, static_cast<DWORD>(size), &done, &at) || GetLastError() == ERROR_HANDLE_EOF)
        return true;  // a short read: the end of the file
    error = words_for(GetLastError());
    return false;
}

Made write_new(const std::string& path, std::string_view bytes, std::string& error)
{
    // CREATE_NEW: a file that is there is left alone.
    const HANDLE file =
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        error = words_for(code);
        return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? Made::Exists : Made::Failed;
    }
    DWORD done = 0;
    for (std::size_t at = 0; at < bytes.size(); at += done) {
        if (!WriteFile(file, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &done, nullptr) || done == 0) {
            error = words_for(done == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError());
            CloseHandle(file);
            return Made::Failed;
        }
    }
    if (!CloseHandle(file)) {
        error = words_for(GetLastError());
        return Made::Failed;
    }
    return Made::Written;
}

bool make_directories(const std::string& path, std::string& error)
{
    const std::wstring whole = wide(path);
    // A directory that is there already, or that Windows makes, is one on
    // the way.
    const auto make = [&](const std::wstring& part) {
        if (CreateDirectoryW(part.c_str(), nullptr)) return true;
        const DWORD code = GetLastError();
        const DWORD attributes = GetFileAttributesW(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
        error = words_for(code == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : code);
        return false;
    };
    // The directories to make begin after a drive ("C:") or a share
    // ("\\server\share"), which no program makes.
    std::size_t first = 0;
    if (whole.size() >= 2 && whole[1] == L':') {
        first = 2;
    } else if (whole.rfind(L"\\\\", 0) == 0 || whole.rfind(L"//", 0) == 0) {
        const std::size_t server_end = whole.find_first_of(L"\\/", 2);
        first = server_end == std::wstring::npos ? server_end : whole.find_first_of(L"\\/", server_end + 1);
        if (first == std::wstring::npos) return make(whole);
    }
    for (std::size_t end = whole.find_first_of(L"\\/", first + 1); end != std::wstring::npos;
         end = whole.find_first_of(L"\\/", end + 1))
        if (!make(whole.substr(0, end))) return false;
    return make(whole);
}

bool read_whole(const std::string& path, std::string& bytes, std::string& error)
{
    InputFile file;
    if (!file.open(path, error)) return false;
    bytes.assign(static_cast<std::size_t>(file.size()), '\0');
    return file.read(0, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), error);
}

std::string path_in(const std::string& dir, std::string_view name)
{
    return dir.empty() || dir.back() == '\\' || dir.back() == '/' || dir.back() == ':' ? dir + std::string(name)
                                                                                       : dir + "\\" + std::string(name);
}

int minute_of_day_now()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now.wHour * 60 + now.wMinute;
}

// The release archive holds the DOS program, TALVIKC.EXE, beside the tools.
const char* const kTalvikcProgram = "talvikcw";
const char* const kChangeDirectory = "cd /d ";

std::string installed_template()
{
    wchar_t self[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, self, sizeof self / sizeof self[0]);
    std::string path = n > 0 && n < sizeof self / sizeof self[0] ? utf8(self, static_cast<int>(n)) : std::string();
    const std::size_t slash = path.find_last_of("\\/");
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "TALVIKC.EXE";
}

}  // namespace talvikc::tools

// The arguments as Windows passes them, wide, taken as UTF-8.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(talvikc::tools::utf8(argv[i], lstrlenW(argv[i])));
    return talvikc::tools::tool_main(arguments);
}
