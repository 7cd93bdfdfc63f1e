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
