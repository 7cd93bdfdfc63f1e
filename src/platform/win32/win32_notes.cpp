// The line on standard error that names the file and the system's reason.
#include "platform/win32/win32_notes.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/shared/dos_errors.hpp"
#include "platform/shared/failure_notes.hpp"
#include "platform/win32/win32_calls.hpp"
#include "platform/win32/win32_names.hpp"
#include "text/decimal_text.hpp"

namespace talvikc::platform::win32 {

// Codes named here are sorted out before the default, since several of them are below 100h and
// would otherwise go to failure_from_dos: ERROR_DISK_FULL is 70h, ERROR_INVALID_NAME 7Bh.
Failure failure_from_win32(std::uint32_t error)
{
    switch (error) {
    case ERROR_HANDLE_DISK_FULL: case ERROR_DISK_FULL: return Failure::DiskFull;
    case ERROR_INVALID_NAME: case ERROR_FILENAME_EXCED_RANGE: case ERROR_BAD_PATHNAME: return Failure::BadFileName;
    case ERROR_DIRECTORY: return Failure::PathNotFound;  // a file where a directory must be
    case ERROR_USER_MAPPED_FILE: return Failure::PermissionDenied;  // another program maps it
    case ERROR_BAD_NETPATH: case ERROR_BAD_NET_NAME: case ERROR_DEV_NOT_EXIST: return Failure::DeviceUnavailable;
    // The range test keeps the narrowing to 16 bits from losing anything. ERROR_SHARING_VIOLATION
    // (20h) goes to the DOS table, while an unlisted code such as ERROR_NO_UNICODE_TRANSLATION
    // (1113) becomes PathFileAccessError.
    default: return error <= 0xFF ? failure_from_dos(static_cast<std::uint16_t>(error)) : Failure::PathFileAccessError;
    }
}

void fail_on(std::string_view subject, std::uint32_t error, Failure failure)
{
    failure_notes::fail_noting(subject, error, {}, failure);
}

void fail_on(std::string_view subject, std::uint32_t error) { fail_on(subject, error, failure_from_win32(error)); }

void fail_because(std::string_view subject, std::string_view reason, Failure failure)
{
    // Code 0 stands for no system error, so the reason in words is all that is noted.
    failure_notes::fail_noting(subject, 0, reason, failure);
}

void remember_handle(host::Handle handle, std::string_view name, std::uint32_t refusal)
{
    failure_notes::remember_handle(handle, name, refusal);
}

void forget_handle(host::Handle handle) { failure_notes::forget_handle(handle); }

std::string_view handle_name(host::Handle handle) { return failure_notes::handle_name(handle); }

void fail_on_handle(host::Handle handle, std::uint32_t error, Failure failure)
{
    failure_notes::fail_on_handle(handle, error, failure);
}

void fail_on_handle(host::Handle handle, std::uint32_t error)
{
    // The third argument selects the overload above; with two arguments this would call itself.
    fail_on_handle(handle, error, failure_from_win32(error));
}

void fail_without_access_on(host::Handle handle) { failure_notes::fail_without_access_on(handle, ERROR_ACCESS_DENIED); }

std::string_view system_words(std::uint32_t error)
{
    // The view returned points into this static storage, so the next call overwrites the words of
    // the last one.
    static wchar_t message[512];
    static char words[1024];
    // No arguments are passed for inserts such as %1, so they must be left as they stand. A code
    // without a message gives length 0.
    DWORD length = api.FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  message, sizeof message / sizeof message[0], nullptr);
    // Without the line end and the full stop: a note goes on after the
    // words at times ("...; copy the installed template ... here").
    while (length > 0 && (message[length - 1] == L'\r' || message[length - 1] == L'\n' ||
                          message[length - 1] == L' ' || message[length - 1] == L'.'))
        --length;
    // An empty message takes the same way out as a negative result of oem_text, which means a
    // character without an OEM byte or a failed conversion.
    int n = length > 0 ? oem_text(message, static_cast<int>(length), words, sizeof words) : -1;
    if (n < 0) {
        // No words for it here: the code itself, as Windows's tools show it.
        const DecimalText digits = decimal_digits(error);
        constexpr std::string_view kPrefix = "system error ";
        std::copy(kPrefix.begin(), kPrefix.end(), words);
        // Overwrites whatever a failed conversion left in the buffer. Error 1234 gives 13 + 4 = 17
        // bytes, "system error 1234", with no NUL after them.
        std::copy(digits.view().begin(), digits.view().end(), words + kPrefix.size());
        n = static_cast<int>(kPrefix.size() + digits.view().size());
    }
    return {words, static_cast<std::size_t>(n)};
}

void write_failure_note() { failure_notes::write_noted(system_words); }

void write_errors(std::string_view bytes)
{
    DWORD written = 0;
    // The result is not looked at: a note that cannot be written does not change how the run ends.
    api.WriteFile(api.GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                  nullptr);
}

}  // namespace talvikc::platform::win32
