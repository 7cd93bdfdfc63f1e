// The line on standard error that names the file and the system's reason.
#include "platform/win32/win32_notes.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/shared/dos_errors.hpp"
#include "platform/win32/win32_calls.hpp"
#include "platform/win32/win32_names.hpp"

namespace talvikc::platform::win32 {
namespace {

char noted_subject[1024];
std::size_t noted_length = 0;
std::uint32_t noted_error = 0;
std::string_view noted_reason;  // in place of an error code's words

// The handles the layer has open (a run opens a few files at a time).
constexpr int kSlots = 16;
host::Handle handles[kSlots];
bool in_use[kSlots];
std::uint32_t refused_access[kSlots];
char names[kSlots][512];
std::size_t name_lengths[kSlots];

int slot_of(host::Handle handle)
{
    for (int i = 0; i < kSlots; ++i)
        if (in_use[i] && handles[i] == handle) return i;
    return -1;
}

[[noreturn]] void fail_noting(std::string_view subject, std::uint32_t error, std::string_view reason,
                              Failure failure)
{
    noted_length = std::min(subject.size(), sizeof noted_subject);
    std::copy_n(subject.data(), noted_length, noted_subject);
    noted_error = error;
    noted_reason = reason;
    fail(failure);
}

}  // namespace

Failure failure_from_win32(std::uint32_t error)
{
    switch (error) {
    case ERROR_HANDLE_DISK_FULL: case ERROR_DISK_FULL: return Failure::DiskFull;
    case ERROR_INVALID_NAME: case ERROR_FILENAME_EXCED_RANGE: case ERROR_BAD_PATHNAME: return Failure::BadFileName;
    case ERROR_DIRECTORY: return Failure::PathNotFound;  // a file where a directory must be
    case ERROR_USER_MAPPED_FILE: return Failure::PermissionDenied;  // another program maps it
    case ERROR_BAD_NETPATH: case ERROR_BAD_NET_NAME: case ERROR_DEV_NOT_EXIST: return Failure::DeviceUnavailable;
    default: return error <= 0xFF ? failure_from_dos(static_cast<std::uint16_t>(error)) : Failure::PathFileAccessError;
    }
}

void fail_on(std::string_view subject, std::uint32_t error, Failure failure) { fail_noting(subject, error, {}, failure); }

void fail_on(std::string_view subject, std::uint32_t error) { fail_on(subject, error, failure_from_win32(error)); }

void fail_because(std::string_view subject, std::string_view reason, Failure failure)
{
    fail_noting(subject, 0, reason, failure);
}

void remember_handle(host::Handle handle, std::string_view name, std::uint32_t refusal)
{
    int i = slot_of(handle);
    if (i < 0) i = static_cast<int>(std::find(in_use, in_use + kSlots, false) - in_use);
    if (i >= kSlots) return;
    handles[i] = handle;
    in_use[i] = true;
    refused_access[i] = refusal;
    name_lengths[i] = std::min(name.size(), sizeof names[i]);
    std::copy_n(name.data(), name_lengths[i], names[i]);
}

void forget_handle(host::Handle handle)
{
    const int i = slot_of(handle);
    if (i >= 0) in_use[i] = false;
}

std::string_view handle_name(host::Handle handle)
{
    const int i = slot_of(handle);
    return i >= 0 ? std::string_view(names[i], name_lengths[i]) : std::string_view();
}

void fail_on_handle(host::Handle handle, std::uint32_t error, Failure failure)
{
    fail_on(handle_name(handle), error, failure);
}

void fail_on_handle(host::Handle handle, std::uint32_t error) { fail_on_handle(handle, error, failure_from_win32(error)); }

void fail_without_access_on(host::Handle handle)
{
    const int i = slot_of(handle);
    fail_on_handle(handle, i >= 0 && refused_access[i] != 0 ? refused_access[i] : ERROR_ACCESS_DENIED,
                   Failure::PathFileAccessError);
}

std::string_view system_words(std::uint32_t error)
{
    static wchar_t message[512];
    static char words[1024];
    DWORD length = api.FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  message, sizeof message / sizeof message[0], nullptr);
    // Without the line end and the full stop: a note goes on after the
    // words at times ("...; copy the installed template ... here").
    while (length > 0 && (message[length - 1] == L'\r' || message[length - 1] == L'\n' ||
                          message[length - 1] == L' ' || message[length - 1] == L'.'))
        --length;
    int n = length > 0 ? oem_text(message, static_cast<int>(length), words, sizeof words) : -1;
    if (n < 0) {
        // No words for it here: the code itself, as Windows's tools show it.
        static constexpr char kDigits[] = "0123456789";
        char digits[10];
        int count = 0;
        for (std::uint32_t rest = error; count == 0 || rest != 0; rest /= 10) digits[count++] = kDigits[rest % 10];
        constexpr std::string_view kPrefix = "system error ";
        std::copy(kPrefix.begin(), kPrefix.end(), words);
        n = static_cast<int>(kPrefix.size());
        while (count > 0) words[n++] = digits[--count];
    }
    return {words, static_cast<std::size_t>(n)};
}

void write_failure_note()
{
    if ((noted_error == 0 && noted_reason.empty()) || noted_length == 0) return;
    const std::string_view reason = noted_reason.empty() ? system_words(noted_error) : noted_reason;
    host::write_note({std::string_view(noted_subject, noted_length), ": ", reason});
    noted_error = 0;
    noted_reason = {};
}

void write_errors(std::string_view bytes)
{
    DWORD written = 0;
    api.WriteFile(api.GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace talvikc::platform::win32
