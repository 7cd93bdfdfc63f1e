// What the sysop reads in the failure report for each error Windows can
// give a file operation, in the report's own words: DOS's own codes as the
// DOS program reports them, and Windows's additions.
#include <windows.h>

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "platform/win32/win32_notes.hpp"

namespace talvikc::platform {
namespace {

TEST(Win32Errors, EachCodeHasItsText)
{
    const std::pair<DWORD, std::string_view> cases[] = {
        {ERROR_FILE_NOT_FOUND, "File not found"},
        {ERROR_NO_MORE_FILES, "File not found"},
        {ERROR_PATH_NOT_FOUND, "Path not found"},
        {ERROR_DIRECTORY, "Path not found"},                   // a file where a directory must be
        {ERROR_TOO_MANY_OPEN_FILES, "Too many files"},
        {ERROR_ACCESS_DENIED, "Path/File access error"},       // a read-only file
        {ERROR_WRITE_PROTECT, "Path/File access error"},
        {ERROR_INVALID_HANDLE, "Bad file name or number"},
        {ERROR_INVALID_DRIVE, "Device unavailable"},
        {ERROR_NOT_READY, "Device unavailable"},
        {ERROR_BAD_NETPATH, "Device unavailable"},             // a server that is not there
        {ERROR_BAD_NET_NAME, "Device unavailable"},            // a share that is not there
        {ERROR_DEV_NOT_EXIST, "Device unavailable"},           // a mapped drive gone
        {ERROR_SHARING_VIOLATION, "Permission denied"},        // another program holds the file
        {ERROR_LOCK_VIOLATION, "Permission denied"},           // another node's lock
        {ERROR_USER_MAPPED_FILE, "Permission denied"},         // another program maps it
        {ERROR_DISK_FULL, "Disk full"},
        {ERROR_HANDLE_DISK_FULL, "Disk full"},
        {ERROR_INVALID_NAME, "Bad file name"},
        {ERROR_FILENAME_EXCED_RANGE, "Bad file name"},         // a path too long
        {ERROR_BAD_PATHNAME, "Bad file name"},
        {ERROR_IO_DEVICE, "Path/File access error"},           // every other refusal
        {ERROR_CRC, "Path/File access error"},
    };
    for (const auto& [error, shown] : cases) EXPECT_EQ(failure_text(win32::failure_from_win32(error)), shown) << error;
}

}  // namespace
}  // namespace talvikc::platform
