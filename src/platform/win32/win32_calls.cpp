// The program's table of Win32 calls: Windows's own functions.
#include "platform/win32/win32_calls.hpp"

namespace talvikc::platform::win32 {

constinit const Win32Calls api = {
#define TALVIKC_WIN32_CALL_ENTRY(name, ...) ::name,
    TALVIKC_WIN32_CALLS(TALVIKC_WIN32_CALL_ENTRY)
#undef TALVIKC_WIN32_CALL_ENTRY
};

}  // namespace talvikc::platform::win32
