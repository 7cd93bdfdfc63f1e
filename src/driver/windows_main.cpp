// TALVIKC as a Windows console program (talvikcw.exe): the same call as the
// DOS TALVIKC.EXE carries out, on the same files. Its own name keeps it
// apart from the DOS program in each node directory, which cmd.exe would
// start first from the current directory.
//
// The program starts at its own entry point, not at the C runtime's: the
// runtime's start-up copies the command line into argv and the
// environment before main, and a copy that fails there (no memory) ends
// the program with a crash rather than the failure report. The platform
// reads the command line itself, as Windows keeps it.
#include <string_view>

#include "driver/driver.hpp"
#include "driver/host_help.hpp"
#include "platform/platform.hpp"
#include "platform/win32/win32_start.hpp"

// The toolchain's own start-up step, which cannot fail: the fix-up of
// addresses imported from a DLL. The program has no static initializer
// to run: its tables and buffers are made at compile time.
extern "C" void _pei386_runtime_relocator();

extern "C" [[noreturn]] void talvikcw_start()
{
    _pei386_runtime_relocator();
    talvikc::platform::win32::start();
    // --help or --version as the whole command line.
    std::string_view typed = talvikc::platform::typed_part(talvikc::platform::command_tail());
    while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
    if (talvikc::is_host_option(typed))
        talvikc::answer_host_option({talvikc::platform::win32::kProgramName, "Exit code (ERRORLEVEL)", "README.TXT"},
                                     typed);
    talvikc::run_program();
}
