// The help and version texts of the host programs.
#include "driver/host_help.hpp"

#include "driver/host_notice.hpp"
#include "version/version.hpp"
#include "platform/platform.hpp"

namespace talvikc {
namespace {

// Each entry follows the program's name directly, hence its leading blank: "talvikc" and entry 1
// give "talvikc /VER [/DEBUG]". The help branch prints the entries by index, so a new one also
// needs its own print call there, while a line added to kHelp is picked up by the loop.
constexpr std::string_view kUsageAfterName[] = {
    " USERS-FILE LASTCALL-FILE [/IN] [/DEBUG]",
    " /VER [/DEBUG]",
    " --help | --version",
};

constexpr std::string_view kHelp[] = {
    "Carry the caller who has just left PCBoard into FrontDoor's LASTCALL.FD.",
    "Run it in the PCBoard directory, which holds PCBOARD.SYS and TALVIKC.EXE.",
    "",
    "  /IN        the logon run (from PCBoard's $$LOGON.BAT): save the caller",
    "             that PCBOARD.SYS names inside TALVIKC.EXE",
    "             without /IN, the logoff run after the call: carry that caller",
    "             from USERS-FILE into LASTCALL-FILE and clear the saved record",
    "  /DEBUG     also write a time-stamped trace of the run to TALVIKC.LOG",
    "  /VER       show the program, its version and the version's date",
    "  --help     show this help and exit (the whole command line only)",
    "  --version  show version information and exit (the whole command line only)",
    "",
    "Switches may stand anywhere after the two paths, in any letter case.",
};

}  // namespace

// Callers test the option with is_host_option first; here anything other than --version gets the
// help text.
void answer_host_option(const HostProgram& program, std::string_view option)
{
    if (option == "--version") {
        platform::print_line({program.name, " ", kVersion});
        for (std::string_view line : kVersionNotice) platform::print_line({line});
    } else {
        platform::print_line({"Usage: ", program.name, kUsageAfterName[0]});
        // Seven characters, like "Usage: ", so that the three program names line up.
        platform::print_line({"  or:  ", program.name, kUsageAfterName[1]});
        platform::print_line({"  or:  ", program.name, kUsageAfterName[2]});
        for (std::string_view line : kHelp) platform::print_line({line});
        platform::print_line({program.exit_words, ": 0 after every orderly end, 255 after a failure report."});
        platform::print_line({"See ", program.manual, "."});
        platform::print_line();
        platform::print_line({"Report bugs to: ", kBugAddress});
    }
    // Both entry points call this before run_program, and the function is [[noreturn]]: coming
    // back from here would be undefined behaviour.
    platform::end_program();
}

}  // namespace talvikc
