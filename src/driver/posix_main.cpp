// TALVIKC on a POSIX host: carries the caller who has just left PCBoard
// into FrontDoor's last-caller file. The host's entry point hands its
// arguments to the platform and runs the program once. A Unix user also
// gets the two options every command answers, --help and --version, when
// one of them is the whole command line; any other command line is the
// program's own.
#include <string_view>

#include "driver/driver.hpp"
#include "log/debug_log.hpp"
#include "platform/platform.hpp"
#include "platform/posix/posix_start.hpp"

namespace {

constexpr std::string_view kHostUsage[] = {
    "usage: talvikc USERS-FILE LASTCALL-FILE [/IN] [/DEBUG]",
    "       talvikc /VER",
    "       talvikc --help | --version",
    "",
    "Run in the PCBoard directory. With /IN (from PCBoard's $$LOGON.BAT) it saves",
    "the caller that PCBOARD.SYS names inside TALVIKC.EXE; without /IN, after the",
    "call, it carries that caller from USERS into FrontDoor's LASTCALL.FD.",
    "/DEBUG writes a trace of the run to TALVIKC.LOG. See talvikc(1).",
};

[[noreturn]] void answer(std::string_view option)
{
    if (option == "--version") {
        static constexpr auto kVersionLine = talvikc::join_texts("talvikc ", talvikc::kVersion);
        talvikc::platform::print_line(kVersionLine.text);
    } else {
        for (std::string_view line : kHostUsage) talvikc::platform::print_line({line});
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
