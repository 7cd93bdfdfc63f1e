// SCRDUMP.EXE, a DOS tool of the tests: writes what the colour text screen
// holds (80 x 25 cells of a character and its attribute, 4,000 bytes from
// B800:0000) to SCREEN.BIN in the current directory, so that a test can
// read the screen a DOS run left, rather than a redirected copy of it.
#include <cstdint>

#include "platform/dos/dos_calls.hpp"

extern "C" {
std::uint8_t dos_psp_tail[128];  // the start-up code fills it; unused here
}

// The one set of registers that the calls of dos_calls.hpp take.
namespace talvikc::platform::dos {
Registers regs;
}

namespace {

using talvikc::platform::dos::far_byte;
using talvikc::platform::dos::offset_of;
using talvikc::platform::dos::raw_int21;
using talvikc::platform::dos::regs;

constexpr std::uint16_t kCells = 80 * 25;
std::uint8_t screen[kCells * 2];
const char kName[] = "SCREEN.BIN";

}  // namespace

extern "C" [[noreturn]] void dos_main()
{
    for (std::uint16_t i = 0; i < sizeof screen; ++i) screen[i] = far_byte(0xB800, i);
    std::uint8_t code = 1;
    regs = {0x3C00, 0, 0, offset_of(kName)};  // create
    if (!raw_int21()) {
        const std::uint16_t handle = regs.ax;
        regs = {0x4000, handle, sizeof screen, offset_of(screen)};  // write
        if (!raw_int21() && regs.ax == sizeof screen) code = 0;
        regs = {0x3E00, handle, 0, 0};  // close
        raw_int21();
    }
    regs = {static_cast<std::uint16_t>(0x4C00 | code), 0, 0, 0};
    raw_int21();
    __builtin_unreachable();
}
