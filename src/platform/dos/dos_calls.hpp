// The BIOS and DOS interrupt calls the platform layer makes. Every pointer
// handed to DOS is an offset in our one segment (DS = ES = SS = CS).
#pragma once

#include <cstdint>

namespace talvikc::platform::dos {

// The registers the program's DOS calls pass and take back; SI and DI are
// kept by DOS for every call made here.
struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// INT 21h. Gives true when DOS set the carry flag (AX then holds the error).
// Out of line: loading and storing six registers at every call would cost
// more code than the call.
[[gnu::noinline]] inline bool int21(Registers& r)
{
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry)
                 :
                 : "memory");
    return carry;
}

// INT 10h. Some video BIOSes do not keep BP and DS.
inline void int10(Registers& r)
{
    asm volatile("pushw %%bp\n\tpushw %%ds\n\tint $0x10\n\tpopw %%ds\n\tpopw %%bp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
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

// A byte of the BIOS data area (segment 40h).
inline std::uint8_t bios_data_byte(std::uint16_t offset)
{
    std::uint8_t value;
    asm volatile("pushw %%es\n\tmov $0x40, %%ax\n\tmov %%ax, %%es\n\tmovb %%es:(%%bx), %%al\n\tpopw %%es"
                 : "=a"(value)
                 : "b"(offset)
                 : "memory");
    return value;
}

}  // namespace talvikc::platform::dos
