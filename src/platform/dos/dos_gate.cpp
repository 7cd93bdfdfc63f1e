// The gate of every INT 21h call of TALVIKC.EXE: the call itself.
#include "platform/dos/dos_calls.hpp"

namespace talvikc::platform::dos {

Registers regs;

bool int21() { return raw_int21(); }

}  // namespace talvikc::platform::dos
