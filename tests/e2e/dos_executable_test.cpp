// The DOS program is a genuine MZ executable whose header describes the
// whole file, with nothing behind the image, so that the hand-off record
// lands 1,023 bytes behind the program's last byte.
#include <gtest/gtest.h>

#include "e2e/fixtures.hpp"

namespace talvikc::e2e {
namespace {

TEST(DosExecutable, HeaderDescribesTheWholeFileAndOneSegment)
{
    const Bytes exe = real_dos_executable();
    if (exe.empty()) GTEST_SKIP() << "the DOS program was not built";
    ASSERT_GE(exe.size(), 32u);
    EXPECT_EQ(exe.substr(0, 2), "MZ");
    const std::uint16_t last_page_bytes = read_le16(exe, 2), pages = read_le16(exe, 4);
    EXPECT_EQ(mz_image_size(last_page_bytes, pages), exe.size()) << "header and file length disagree";
    EXPECT_EQ(read_le16(exe, 6), 0) << "relocations";
    const std::size_t header = read_le16(exe, 8) * 16u;
    EXPECT_EQ(header, 32u);
    const std::size_t image = exe.size() - header;
    const std::size_t extra = read_le16(exe, 0x0A) * 16u;  // e_minalloc
    EXPECT_EQ(read_le16(exe, 0x0A), read_le16(exe, 0x0C)) << "asks for more memory than it needs";
    EXPECT_EQ(read_le16(exe, 0x0E), 0) << "SS is the image's segment";
    const std::size_t stack_top = read_le16(exe, 0x10);
    EXPECT_GT(stack_top, image) << "the stack lies behind code and data";
    EXPECT_LE(stack_top, image + extra) << "e_minalloc does not cover the stack";
    EXPECT_LT(image + extra, 0x10000u) << "code, data, BSS and stack must share one segment";
    EXPECT_LT(read_le16(exe, 0x14), image) << "entry point";
    EXPECT_EQ(read_le16(exe, 0x16), 0) << "CS is the image's segment";
    EXPECT_LE(exe.size(), 16u * 1024) << "TALVIKC.EXE outgrew 16 KiB";
}

}  // namespace
}  // namespace talvikc::e2e
