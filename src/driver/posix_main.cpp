// TALVIKC on a POSIX host: carries the caller who has just left PCBoard
// into FrontDoor's last-caller file. The host's entry point hands its
// arguments to the platform and runs the program once. A Unix user also
// gets the two options every command answers, --help and --version, when
// one of them is the whole command line; any other command line is the
// program's own.
#include <string_view>

#include "driver/driver.hpp"
#include "driver/host_notice.hpp"
#include "log/debug_log.hpp"
#include "platform/platform.hpp"
#include "platform/posix/posix_start.hpp"

namespace {

constexpr std::string_view kHostUsage[] = {
    "Usage: talvikc USERS-FILE LASTCALL-FILE [/IN] [/DEBUG]",
    "  or:  talvikc /VER [/DEBUG]",
    "  or:  talvikc --help | --version",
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
    "Exit status: 0 after every orderly end, 255 after a failure report.",
    "See talvikc(1).",
    "",
};

[[noreturn]] void answer(std::string_view option)
{
    if (option == "--version") {
        static constexpr auto kVersionLine = talvikc::join_texts("talvikc ", talvikc::kVersion);
        talvikc::platform::print_line(kVersionLine.text);
        for (std::string_view line : talvikc::kVersionNotice) talvikc::platform::print_line({line});
    } else {
        for (std::string_view line : kHostUsage) talvikc::platform::print_line({line});
        talvikc::platform::print_line({"Report bugs to: ", talvikc::kBugAddress});
    }
    talvikc::platform::end_program();
}

}  // namespace

int main(int argc, char** argv)
{
    talvikc::platform::posix::start(argc, argv);
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version"))
        answer(argv[1]);
    talvikc::run_program();
}
