// The DOS program is a genuine MZ executable whose header describes the
// whole file, with nothing behind the image, so that the hand-off record
// lands 1,023 bytes behind the program's last byte.
#include <gtest/gtest.h>

#include <sstream>

#include "scenarios/scenario.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"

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
    EXPECT_LE(exe.size(), 15u * 1024) << "TALVIKC.EXE outgrew its 15 KiB";
}

struct Instruction {
    std::size_t at;            // offset in the load image
    std::vector<int> bytes;
    std::string text;          // as objdump writes it
};

// The start of the load image, disassembled as 8086 code.
std::vector<Instruction> disassemble_start(const Bytes& exe, std::size_t length)
{
    ScratchDirectory dir("disassembly");
    write_file(dir.path() / "image.bin", exe.substr(32, length));
    const ProcessResult objdump =
        run_native(dir.path(), {"-c", "objdump -D -b binary -m i8086 image.bin"}, "/bin/sh");
    std::vector<Instruction> out;
    std::istringstream lines(objdump.output);
    for (std::string line; std::getline(lines, line);) {
        // "  2c:\t74 2d                \tje     0x5b"
        const std::size_t colon = line.find(":\t");
        if (colon == std::string::npos) continue;
        Instruction i;
        i.at = std::stoul(line.substr(0, colon), nullptr, 16);
        const std::size_t tab = line.find('\t', colon + 2);
        std::istringstream hex(line.substr(colon + 2, tab - colon - 2));
        for (std::string byte; hex >> byte;) i.bytes.push_back(std::stoi(byte, nullptr, 16));
        i.text = tab == std::string::npos ? "" : line.substr(tab + 1);
        out.push_back(i);
    }
    return out;
}

// Whether an instruction is one that the 8086 has: no operand- or
// address-size prefix, no FS or GS, no 0Fh opcodes, none of the 80186's
// additions (PUSHA, POPA, BOUND, PUSH immediate, IMUL immediate, INS, OUTS,
// shifts by an immediate count, ENTER, LEAVE).
bool is_8086(const Instruction& i)
{
    std::size_t k = 0;
    while (k < i.bytes.size() && (i.bytes[k] == 0xF2 || i.bytes[k] == 0xF3 || i.bytes[k] == 0xF0 ||
                                  i.bytes[k] == 0x26 || i.bytes[k] == 0x2E || i.bytes[k] == 0x36 ||
                                  i.bytes[k] == 0x3E))
        ++k;
    if (k == i.bytes.size()) return false;
    const int op = i.bytes[k];
    return op != 0x0F && !(op >= 0x60 && op <= 0x6F) && op != 0xC0 && op != 0xC1 && op != 0xC8 && op != 0xC9;
}

// What a processor before the 80386 runs of the program: the start-up up to
// the processor test's last branch, then the refusal up to its exit call.
TEST(DosExecutable, RunsOnlyThe8086sInstructionsUntilItKnowsTheProcessor)
{
    const Bytes exe = real_dos_executable();
    if (exe.empty()) GTEST_SKIP() << "the DOS program was not built";
    const std::vector<Instruction> code = disassemble_start(exe, 0x100);
    const std::size_t entry = read_le16(exe, 0x14);
    std::size_t k = 0;
    while (k < code.size() && code[k].at != entry) ++k;
    ASSERT_LT(k, code.size()) << "no instruction at the entry point";

    std::size_t refusal = 0;
    for (int tests_left = 2; k < code.size() && tests_left > 0; ++k) {
        EXPECT_TRUE(is_8086(code[k])) << "before the processor test ends: " << code[k].text;
        // The test ends with two branches to the refusal: JZ (80286), JS (8086).
        if (code[k].text.rfind("je ", 0) == 0 || code[k].text.rfind("js ", 0) == 0) {
            const std::size_t target = std::stoul(code[k].text.substr(code[k].text.find("0x")), nullptr, 16);
            EXPECT_TRUE(refusal == 0 || refusal == target) << "two places refuse";
            refusal = target;
            --tests_left;
        }
    }
    ASSERT_NE(refusal, 0u) << "no processor test at the entry point";

    for (k = 0; k < code.size() && code[k].at != refusal; ++k) {}
    ASSERT_LT(k, code.size());
    int calls = 0;
    for (; k < code.size() && calls < 2; ++k) {
        EXPECT_TRUE(is_8086(code[k])) << "in the refusal: " << code[k].text;
        if (code[k].text.rfind("int ", 0) == 0) ++calls;  // the message, then the exit
    }
    EXPECT_EQ(calls, 2) << "the refusal does not end the program";
}

}  // namespace
}  // namespace talvikc::e2e
