// TALVIKC as a Windows console program (talvikcw.exe): the same call as the
// DOS TALVIKC.EXE carries out, on the same files. Its own name keeps it
// apart from the DOS program in each node directory, which cmd.exe would
// start first from the current directory. The platform reads the command
// line itself, as Windows keeps it; the C runtime's split of it serves
// only to spot --help and --version.
#include <string_view>

#include "driver/driver.hpp"
#include "driver/host_help.hpp"
#include "platform/win32/win32_start.hpp"

int main(int argc, char** argv)
{
    talvikc::platform::win32::start();
    if (argc == 2 && talvikc::is_host_option(argv[1]))
        talvikc::answer_host_option({talvikc::platform::win32::kProgramName, "Exit code (ERRORLEVEL)", "README.TXT"},
                                     argv[1]);
    talvikc::run_program();
}
