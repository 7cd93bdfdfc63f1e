// TALVIKC on a POSIX host: carries the caller who has just left PCBoard
// into FrontDoor's last-caller file. The host's entry point hands its
// arguments to the platform and runs the program once.
#include <string_view>

#include "driver/driver.hpp"
#include "driver/host_help.hpp"
#include "platform/posix/posix_start.hpp"

int main(int argc, char** argv)
{
    talvikc::platform::posix::start(argc, argv);
    if (argc == 2 && talvikc::is_host_option(argv[1]))
        talvikc::answer_host_option({talvikc::platform::posix::kProgramName, "Exit status", "talvikc(1)"}, argv[1]);
    talvikc::run_program();
}
