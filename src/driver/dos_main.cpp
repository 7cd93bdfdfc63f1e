// TALVIKC.EXE on MS-DOS: the start-up code calls dos_main once the segments,
// the stack and the command tail are in place.
#include "driver/driver.hpp"
#include "platform/dos/dos_start.hpp"

extern "C" [[noreturn]] void dos_main()
{
    talvikc::platform::dos::start();
    talvikc::run_program();
}
