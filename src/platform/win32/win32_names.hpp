// DOS-style names on Windows. Windows itself takes both '\' and '/', drive
// letters, any letter case (the command tail arrives upper-cased and finds
// "users" as USERS), and a trailing dot (USERS. is USERS), so a name goes
// to the system as it is, turned from the OEM code page (the bytes of the
// command line, as a batch file's bytes reach the DOS program) into the
// UTF-16 that the wide calls take.
#pragma once

#include <string_view>

namespace talvikc::platform::win32 {

// The room for one name in UTF-16, with its terminating NUL: the longest
// path that the wide calls take.
inline constexpr int kWideNameRoom = 32768;

// `name` in UTF-16 and NUL-terminated, into `out` (kWideNameRoom units),
// with `suffix` (ASCII) after it. A name too long is BadFileName.
const wchar_t* wide_name(std::string_view name, wchar_t* out, std::string_view suffix = {});

// A drive letter of a drive that does not exist is "Device unavailable",
// whatever the call that meets it would have said.
void check_drive(std::string_view name);

// Text from Windows (a found name, a message) in the OEM code page, into
// `out`; gives its length in bytes, kNoOemByte when a character has no OEM
// byte, or kConversionFailed when Windows could not convert it at all (its
// error in GetLastError): a name that cannot be converted must not read as
// a name that is not there.
inline constexpr int kNoOemByte = -1;
inline constexpr int kConversionFailed = -2;
int oem_text(const wchar_t* text, int length, char* out, int room);

}  // namespace talvikc::platform::win32
