// The BIOS and DOS interrupt calls the platform layer makes. Every pointer
// handed to DOS is an offset in our one segment (DS = ES = SS = CS).
//
// The program makes one call at a time, so one set of registers serves
// every call: a call site fills in what its function takes, calls the
// gate and reads what comes back before it makes the next call. Every
// INT 21h call goes through the one gate, int21(); a test build of the
// program links a gate that can make a chosen call fail (dos_gate_faults).
#pragma once

#include <cstdint>

namespace talvikc::platform::dos {

struct Registers {
    std::uint16_t ax, bx, cx, dx;
};

// The registers of the call in progress; SI and DI are kept by DOS for
// every call made here.
extern Registers regs;

// INT 21h with `regs`. Gives true when DOS set the carry flag (AX then
// holds the error).
bool int21();

// Every INT 21h function the layer calls through int21(), and whether it
// is a file call: one that DOS can refuse with an error code, which a test
// build's gate fails in turn (reads and writes on the console's handles
// aside). A function the layer calls that is missing here shows in the
// test build's report, so that none goes untested.
struct DosFunction {
    std::uint8_t number;  // AH
    bool file;
};
inline constexpr DosFunction kDosFunctions[] = {
    {0x08, false},  // read a key, no echo
    {0x0C, false},  // empty the keyboard buffer, then a function of AL
    {0x1A, false},  // set the disk transfer area
    {0x25, false},  // set an interrupt vector
    {0x2A, false},  // get the date
    {0x2C, false},  // get the time
    {0x36, false},  // get a drive's free space (FFFFh in AX for no drive)
    {0x3C, true},   // create
    {0x3D, true},   // open
    {0x3E, true},   // close
    {0x3F, true},   // read
    {0x40, true},   // write
    {0x41, true},   // delete
    {0x42, true},   // seek
    {0x44, false},  // device information of a handle
    {0x4C, false},  // end the program
    {0x4E, true},   // find the first file
    {0x4F, true},   // find the next file
    {0x5B, true},   // create a new file
    {0x68, true},   // commit a file
};

// The INT 21h call itself, for the gate. Out of line: loading and storing
// four registers costs more than the call.
[[gnu::noinline]] inline bool raw_int21()
{
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(regs.ax), "+b"(regs.bx), "+c"(regs.cx), "+d"(regs.dx), "=@ccc"(carry)
                 :
                 : "memory");
    return carry;
}

// INT 10h with `regs`. Some video BIOSes do not keep BP and DS.
[[gnu::noinline]] inline void int10()
{
    asm volatile("pushw %%bp\n\tpushw %%ds\n\tint $0x10\n\tpopw %%ds\n\tpopw %%bp"
                 : "+a"(regs.ax), "+b"(regs.bx), "+c"(regs.cx), "+d"(regs.dx)
                 :
                 : "si", "di", "memory", "cc");
}

inline std::uint16_t offset_of(const void* pointer)
{
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

inline std::uint16_t code_segment()
{
    std::uint16_t segment;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

// A byte of memory outside our segment.
inline std::uint8_t far_byte(std::uint16_t segment, std::uint16_t offset)
{
    std::uint8_t value;
    asm volatile("pushw %%es\n\tmov %%dx, %%es\n\tmovb %%es:(%%bx), %%al\n\tpopw %%es"
                 : "=a"(value)
                 : "d"(segment), "b"(offset)
                 : "memory");
    return value;
}

}  // namespace talvikc::platform::dos
